/*
 * Puts a record in the undo archive ahead of a file system change and passes the change on only
 * when that record is accepted. The overrides meet in keep, which reads the path's present state,
 * has a leave function work out the state to come, and offers both to the archive in one call.
 * That later state is predicted and not read back, so a leave function must match what the
 * forwarded call does.
 */
#include "wrappers/keeping_files.h"

#include "wrappers/path_state.h"

namespace removecb {

namespace {

PathState Gone(const PathState&) { return PathState{}; }

PathState FileOf(const PathState& before, std::string content) {
  // An overwritten file keeps its recorded attributes and changes only in content, so a copy's
  // target is not given the source's attributes. A path that did not exist starts with the archive
  // attribute alone.
  PathState after = before.exists ? before : PathState{.exists = true, .attributes = kAttrArchive};
  after.content = std::move(content);
  return after;
}

}  // namespace

// Only records the event; the caller chooses the error to return. For the registry, the subkey
// goes in as "path".
void ReportNotKept(Journal& journal, const UndoArchive& archive, std::string_view what, const std::string& problem) {
  journal.record(Event{"not-kept", {}}
                     .add("archive", archive.name())
                     .add("path", std::string(what))
                     .add("problem", problem));
}

Err KeepingFiles::keep(const char* op, std::string_view path, const std::function<PathState(PathState)>& leave,
                       std::string_view detail) {
  UndoChange change{.op = op, .detail = std::string(detail)};
  TouchedPath touched{.path = SpelledPath(target(), path)};
  std::string problem;
  if (!ReadPathState(target(), path, touched.before)) {
    problem = "what it holds cannot be read";
  } else {
    touched.after = leave(touched.before);
    // The folder's name must be taken before touched is moved into the change, which empties its
    // path.
    const std::string folderPath = FolderOf(touched.path);
    change.paths.push_back(std::move(touched));
    // A folder that cannot be read is left out of the record and does not stop the change, unlike
    // the path itself.
    if (TouchedFolder folder; ReadFolder(target(), folderPath, folder)) change.folders.push_back(folder);
    if (archive_.before(change, problem)) return kNoError;
  }
  ReportNotKept(journal_, archive_, path, problem);
  return kNotKept;
}

Err KeepingFiles::keepCopy(std::string_view from, std::string_view to) {
  // A source that cannot be read now is no copy that could be kept.
  std::string content;
  // A failed read returns the source's own error, not kNotKept, and reports nothing to the
  // journal.
  if (Err e = target().readAll(from, content)) return e;
  return keep("copy", to, [&content](const PathState& s) { return FileOf(s, content); }, from);
}

Err KeepingFiles::setAttributes(std::string_view path, unsigned attributes) {
  auto leave = [attributes](PathState s) {
    // The directory bit is carried over from the present state: 0 given for a folder leaves
    // kAttrDirectory.
    s.attributes = (s.attributes & kAttrDirectory) | attributes;
    return s;
  };
  if (Err e = keep("attrib", path, leave)) return e;
  return FileSystemWrapper::setAttributes(path, attributes);
}

Err KeepingFiles::remove(std::string_view path) {
  if (Err e = keep("delete", path, Gone)) return e;
  return FileSystemWrapper::remove(path);
}

Err KeepingFiles::removeDirectory(std::string_view path) {
  if (Err e = keep("rmdir", path, Gone)) return e;
  return FileSystemWrapper::removeDirectory(path);
}

Err KeepingFiles::keepWrite(std::string_view path, std::string_view content) {
  return keep("write", path, [content](const PathState& s) { return FileOf(s, std::string(content)); });
}

Err KeepingFiles::writeAll(std::string_view path, std::string_view content) {
  if (Err e = keepWrite(path, content)) return e;
  return FileSystemWrapper::writeAll(path, content);
}

Err KeepingFiles::writeNew(std::string_view path, std::string_view content) {
  if (Err e = keepWrite(path, content)) return e;
  return FileSystemWrapper::writeNew(path, content);
}

Err KeepingFiles::copy(std::string_view from, std::string_view to) {
  if (Err e = keepCopy(from, to)) return e;
  return FileSystemWrapper::copy(from, to);
}

Err KeepingFiles::copyToNew(std::string_view from, std::string_view to) {
  if (Err e = keepCopy(from, to)) return e;
  return FileSystemWrapper::copyToNew(from, to);
}

Err KeepingFiles::makeDirectory(std::string_view path) {
  auto leave = [](const PathState& s) {
    return PathState{.exists = true, .directory = true, .attributes = kAttrDirectory, .time = s.time};
  };
  if (Err e = keep("mkdir", path, leave)) return e;
  return FileSystemWrapper::makeDirectory(path);
}

Err KeepingFiles::setModified(std::string_view path, const FileTime& time) {
  auto leave = [time](PathState s) {
    s.time = time;
    return s;
  };
  if (Err e = keep("touch", path, leave)) return e;
  return FileSystemWrapper::setModified(path, time);
}

}  // namespace removecb
