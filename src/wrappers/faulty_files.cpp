/*
 * Puts a question to the fault plan in front of each file-system call that returns an error code.
 * A fault returns the rule's error at once, before the target is touched and with the output
 * arguments as the caller left them; otherwise the base class forwards the call. The operation
 * names given here are the ones a rule must spell exactly, while paths are compared without regard
 * to letter case.
 */
#include "wrappers/faulty_files.h"

namespace removecb {

// The pattern is compared as plain text: a rule for C:\A.TMP does not match a search for C:\*.TMP.
Err FaultyFiles::find(std::string_view pattern, unsigned mask, std::string& name) {
  if (Err e = fault("find", pattern)) return e;
  return FileSystemWrapper::find(pattern, mask, name);
}

// A rule names the directory as the caller wrote it, not a file that the listing would give.
Err FaultyFiles::list(std::string_view directory, unsigned mask, std::vector<std::string>& names) {
  if (Err e = fault("list", directory)) return e;
  return FileSystemWrapper::list(directory, mask, names);
}

Err FaultyFiles::attributes(std::string_view path, unsigned& attributes) {
  if (Err e = fault("attributes", path)) return e;
  return FileSystemWrapper::attributes(path, attributes);
}

// Reading and setting attributes are separate operations, so a file can be made readable but not
// changeable.
Err FaultyFiles::setAttributes(std::string_view path, unsigned attributes) {
  if (Err e = fault("setAttributes", path)) return e;
  return FileSystemWrapper::setAttributes(path, attributes);
}

Err FaultyFiles::remove(std::string_view path) {
  if (Err e = fault("remove", path)) return e;
  return FileSystemWrapper::remove(path);
}

Err FaultyFiles::removeDirectory(std::string_view path) {
  if (Err e = fault("removeDirectory", path)) return e;
  return FileSystemWrapper::removeDirectory(path);
}

Err FaultyFiles::openForReading(std::string_view path, FileHandle& handle) {
  if (Err e = fault("openForReading", path)) return e;
  return FileSystemWrapper::openForReading(path, handle);
}

// A handle names no path: only a rule for every path reaches it.
Err FaultyFiles::close(FileHandle handle) {
  // After a fault the target has not seen the call, so the handle is still open there.
  if (Err e = fault("close", {})) return e;
  return FileSystemWrapper::close(handle);
}

Err FaultyFiles::length(std::string_view path, std::uint64_t& bytes) {
  if (Err e = fault("length", path)) return e;
  return FileSystemWrapper::length(path, bytes);
}

Err FaultyFiles::modified(std::string_view path, FileTime& time) {
  if (Err e = fault("modified", path)) return e;
  return FileSystemWrapper::modified(path, time);
}

Err FaultyFiles::readAll(std::string_view path, std::string& content) {
  if (Err e = fault("readAll", path)) return e;
  return FileSystemWrapper::readAll(path, content);
}

// The fault comes before the write, so the old content stays whole; a partly written file is not
// imitated.
Err FaultyFiles::writeAll(std::string_view path, std::string_view content) {
  if (Err e = fault("writeAll", path)) return e;
  return FileSystemWrapper::writeAll(path, content);
}

// A rule's path may name either end of a copy.
Err FaultyFiles::copy(std::string_view from, std::string_view to) {
  if (Err e = fault("copy", from, to)) return e;
  return FileSystemWrapper::copy(from, to);
}

// This has a name of its own: a rule for "writeAll" does not cover it.
Err FaultyFiles::writeNew(std::string_view path, std::string_view content) {
  if (Err e = fault("writeNew", path)) return e;
  return FileSystemWrapper::writeNew(path, content);
}

// Like copy, it offers both paths to the rule, but under its own operation name.
Err FaultyFiles::copyToNew(std::string_view from, std::string_view to) {
  if (Err e = fault("copyToNew", from, to)) return e;
  return FileSystemWrapper::copyToNew(from, to);
}

Err FaultyFiles::makeDirectory(std::string_view path) {
  if (Err e = fault("makeDirectory", path)) return e;
  return FileSystemWrapper::makeDirectory(path);
}

Err FaultyFiles::setModified(std::string_view path, const FileTime& time) {
  if (Err e = fault("setModified", path)) return e;
  return FileSystemWrapper::setModified(path, time);
}

}  // namespace removecb
