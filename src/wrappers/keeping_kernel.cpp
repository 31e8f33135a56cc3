#include "wrappers/keeping_kernel.h"

#include "platform/windows_path.h"
#include "wrappers/keeping_files.h"
#include "wrappers/path_state.h"

namespace removecb {

namespace {

std::string Terminated(const std::string& buffer) { return buffer.substr(0, buffer.find('\0')); }

}  // namespace

unsigned KeepingKernel::tempFileName(char drive, std::string_view prefix, unsigned unique, std::string& buffer) {
  // A number of the caller's own only forms a name.
  if (unique != 0) return KernelWrapper::tempFileName(drive, prefix, unique, buffer);
  // The name of a number of one's own tells the folder that the file goes to.
  std::string formed;
  KernelWrapper::tempFileName(drive, prefix, 1, formed);
  UndoChange change{.op = "write"};
  std::string problem;
  const std::string name = Terminated(formed);
  const std::string folder = SpelledPath(files_, FolderOf(name));
  if (TouchedFolder touched; ReadFolder(files_, folder, touched)) change.folders.push_back(touched);
  // The number is the four digits before the extension.
  const size_t leaf = name.rfind('\\') + 1, dot = name.rfind('.');
  if (dot != std::string::npos && dot >= leaf + 4 && name.size() - dot == 4) {
    const std::string pattern = name.substr(leaf, dot - leaf - 4) + "????" + name.substr(dot);
    change.makes = InDirectory(folder, pattern);
    std::vector<std::string> names;
    if (!files_.list(InDirectory(folder, ""), kMaskFiles, names))
      for (const std::string& entry : names)
        if (FitsPattern(entry, pattern)) change.taken.push_back(entry);
  }
  if (!archive_.before(change, problem)) {
    ReportNotKept(journal_, archive_, folder, problem);
    buffer.assign(1, '\0');
    return 0;
  }
  const unsigned number = KernelWrapper::tempFileName(drive, prefix, unique, buffer);
  if (number == 0) return 0;
  // The file is there now, empty: an undo takes it away while it stays so.
  change.folders.clear();
  change.paths.push_back({.path = SpelledPath(files_, Terminated(buffer)), .before = {}, .after = PathState{.exists = true}});
  ReadPathState(files_, change.paths.back().path, *change.paths.back().after);
  if (!archive_.after(change, problem)) ReportNotKept(journal_, archive_, change.paths.back().path, problem);
  return number;
}

}  // namespace removecb
