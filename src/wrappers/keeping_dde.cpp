#include "wrappers/keeping_dde.h"

#include "platform/progman.h"
#include "wrappers/keeping_files.h"
#include "wrappers/path_state.h"

namespace removecb {

// A folder comes after what it holds, as the folder goes after it: an undo,
// going backwards, makes the folder again before it puts anything in it.
bool KeepingDde::addTree(const std::string& path, UndoChange& change) {
  TouchedPath touched{.path = path};
  if (!ReadPathState(files_, path, touched.before)) return false;
  if (touched.before.directory) {
    std::vector<std::string> names;
    if (files_.list(path + "\\", kMaskEverything, names)) return false;
    for (const std::string& name : names)
      if (name != "." && name != ".." && !addTree(path + "\\" + name, change)) return false;
  }
  change.paths.push_back(std::move(touched));
  return true;
}

bool KeepingDde::touchedBy(const std::string& group, UndoChange& change) {
  for (const std::string& given : groups_.placesOf(group)) {
    const std::string place = SpelledPath(files_, given);
    if (!addTree(place, change)) return false;
    if (TouchedFolder folder; ReadFolder(files_, FolderOf(place), folder)) change.folders.push_back(folder);
  }
  return true;
}

Err KeepingDde::linkExecute(std::string_view window, std::string_view command) {
  const auto group = DeleteGroupName(command);
  if (!group) return DdeClientWrapper::linkExecute(window, command);
  UndoChange change{.op = "group-delete", .detail = std::string(*group)};
  std::string problem = "the group cannot be read";
  if (!touchedBy(change.detail, change) || !archive_.before(change, problem)) {
    ReportNotKept(journal_, archive_, change.detail, problem);
    return kDdeWontPerform;
  }
  const Err result = DdeClientWrapper::linkExecute(window, command);
  // Program Manager may have done part of it even when it failed.
  for (TouchedPath& touched : change.paths) {
    touched.after.emplace();
    ReadPathState(files_, touched.path, *touched.after);
  }
  change.folders.clear();
  if (!archive_.after(change, problem)) ReportNotKept(journal_, archive_, change.detail, problem);
  return result;
}

}  // namespace removecb
