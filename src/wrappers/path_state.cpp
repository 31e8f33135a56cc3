#include "wrappers/path_state.h"

namespace removecb {

bool ReadPathState(FileSystem& files, std::string_view path, PathState& state) {
  state = PathState{};
  unsigned attributes = 0;
  if (Err e = files.attributes(path, attributes)) return e == kFileNotFound || e == kPathNotFound;
  state.exists = true;
  state.directory = (attributes & kAttrDirectory) != 0;
  state.attributes = attributes;
  if (files.modified(path, state.time)) return false;
  return state.directory || !files.readAll(path, state.content);
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.find_last_of('\\');
  if (slash == std::string_view::npos) return {};
  // A drive's own folder keeps its backslash.
  if (slash == 2 && path.size() > 3 && path[1] == ':') return std::string(path.substr(0, 3));
  if (slash + 1 == path.size()) return FolderOf(path.substr(0, slash));
  return std::string(path.substr(0, slash));
}

bool ReadFolder(FileSystem& files, std::string_view path, TouchedFolder& folder) {
  folder.path = path;
  return !path.empty() && !files.modified(path, folder.time);
}

}  // namespace removecb
