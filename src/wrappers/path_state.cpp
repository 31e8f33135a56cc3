/*
 * Reads the state of paths through a FileSystem and takes paths apart as text. ReadPathState and
 * ReadFolder return true on success, while the file system's calls return an error that is zero on
 * success, hence the negations. SpelledPath asks the file system for one part of the path after
 * another; FolderOf and FitsPattern work on the text alone.
 */
#include "wrappers/path_state.h"

#include "common/ansi.h"

namespace removecb {

bool ReadPathState(FileSystem& files, std::string_view path, PathState& state) {
  state = PathState{};
  unsigned attributes = 0;
  // A missing path counts as a successful reading: exists stays false and the result is true.
  if (Err e = files.attributes(path, attributes)) return e == kFileNotFound || e == kPathNotFound;
  state.exists = true;
  state.directory = (attributes & kAttrDirectory) != 0;
  state.attributes = attributes;
  if (files.modified(path, state.time)) return false;
  return state.directory || !files.readAll(path, state.content);
}

std::string SpelledPath(FileSystem& files, std::string_view path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return std::string(path);
  std::string spelled = ToAnsiUpper(path.substr(0, 3));
  // For "c:\windows\win.ini" the passes look up "C:\windows", then "C:\WINDOWS\win.ini". The first
  // part that cannot be looked up ends the walk, and the rest is appended as given.
  for (size_t at = 3; at < path.size();) {
    size_t end = path.find('\\', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    std::string found;
    // Only a plain name is looked up: a pattern would find another's.
    const bool plain = !part.empty() && part != "." && part != ".." && part.find_first_of("*?") == std::string_view::npos;
    if (!plain || files.find(spelled + std::string(part), kMaskEverything, found) || found.empty())
      return spelled + std::string(path.substr(at));
    spelled += found;
    if (end < path.size()) spelled += '\\';
    at = end + 1;
  }
  return spelled;
}

bool FitsPattern(std::string_view name, std::string_view pattern) {
  if (name.size() != pattern.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (pattern[i] != '?' && ToAnsiUpper(name[i]) != ToAnsiUpper(pattern[i])) return false;
  return true;
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.find_last_of('\\');
  if (slash == std::string_view::npos) return {};
  // A drive's own folder keeps its backslash.
  if (slash == 2 && path.size() > 3 && path[1] == ':') return std::string(path.substr(0, 3));
  // Drops a trailing backslash and tries again: "C:\CB\" becomes "C:\CB" and gives "C:\", while
  // "C:\" becomes "C:" and gives an empty text.
  if (slash + 1 == path.size()) return FolderOf(path.substr(0, slash));
  return std::string(path.substr(0, slash));
}

bool ReadFolder(FileSystem& files, std::string_view path, TouchedFolder& folder) {
  folder.path = path;
  return !path.empty() && !files.modified(path, folder.time);
}

}  // namespace removecb
