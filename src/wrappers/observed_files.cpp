/*
 * Forwards a change first and reports it afterwards: the forwarded call is an argument of
 * reported, so it has finished before the event is built. The caller gets the target's result
 * unchanged.
 */
#include "wrappers/observed_files.h"

namespace removecb {

Err ObservedFiles::reported(Err result, const char* op, std::string_view path, std::string_view to) {
  if (result) return result;
  Event event{"change", {}};
  // LogJournal picks its wording by these op strings, so a renamed op would fall to its general
  // wording.
  event.add("op", std::string(op)).add("path", std::string(path));
  if (!to.empty()) event.add("to", std::string(to));
  journal_.record(event);
  return result;
}

Err ObservedFiles::setAttributes(std::string_view path, unsigned attributes) {
  return reported(FileSystemWrapper::setAttributes(path, attributes), "attrib", path);
}

Err ObservedFiles::remove(std::string_view path) {
  return reported(FileSystemWrapper::remove(path), "delete", path);
}

Err ObservedFiles::removeDirectory(std::string_view path) {
  return reported(FileSystemWrapper::removeDirectory(path), "rmdir", path);
}

Err ObservedFiles::writeAll(std::string_view path, std::string_view content) {
  return reported(FileSystemWrapper::writeAll(path, content), "write", path);
}

Err ObservedFiles::copy(std::string_view from, std::string_view to) {
  // For a copy, "path" is the source and "to" is the target.
  return reported(FileSystemWrapper::copy(from, to), "copy", from, to);
}

Err ObservedFiles::writeNew(std::string_view path, std::string_view content) {
  // Shares the op "write" with writeAll, so the journal does not tell a new file from an
  // overwritten one.
  return reported(FileSystemWrapper::writeNew(path, content), "write", path);
}

Err ObservedFiles::copyToNew(std::string_view from, std::string_view to) {
  return reported(FileSystemWrapper::copyToNew(from, to), "copy", from, to);
}

Err ObservedFiles::makeDirectory(std::string_view path) {
  return reported(FileSystemWrapper::makeDirectory(path), "mkdir", path);
}

Err ObservedFiles::setModified(std::string_view path, const FileTime& time) {
  return reported(FileSystemWrapper::setModified(path, time), "touch", path);
}

}  // namespace removecb
