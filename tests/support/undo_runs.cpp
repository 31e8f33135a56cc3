/*
 * Runs the removecb binary for an uninstall that keeps its changes and for the restore that undoes
 * it, and compares directory trees given as maps from entry name to state. For a comparison that
 * covers times, the times are cut to whole seconds before the first map is made; an empty list of
 * differences then means the trees are alike.
 */
#include "support/undo_runs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "support/scenario.h"

namespace removecb::test {

namespace fs = std::filesystem;

void TimesToWholeSeconds(const fs::path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat status {};
    if (lstat(entry.path().c_str(), &status) != 0) continue;
    const struct timespec times[2] = {{status.st_atim.tv_sec, 0}, {status.st_mtim.tv_sec, 0}};
    // A time of 12.7 s becomes 12.0 s. Like lstat above, this acts on a symbolic link itself, so
    // its target keeps its times.
    utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
}

CommandResult RunKeeping(const fs::path& machine, const fs::path& archive) {
  return RunRemovecb(machine, testing::kAllYes, {"--keep-removed", archive.string()});
}

CommandResult RunRestore(const fs::path& machine, const fs::path& archive, const std::vector<std::string>& extra) {
  std::vector<std::string> argv = {REMOVECB_BINARY, "--restore", archive.string(), "--machine", machine.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return RunWithin(argv);
}

std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
  std::vector<std::string> differ;
  // With a = {x:1, y:2} and b = {x:3, z:4} the result is "x", "y (gone)", "z (new)": this pass
  // finds the first two, the one over b the last.
  for (const auto& [name, state] : a) {
    auto other = b.find(name);
    if (other == b.end()) differ.push_back(name + " (gone)");
    else if (other->second != state) differ.push_back(name);
  }
  for (const auto& [name, state] : b)
    if (!a.count(name)) differ.push_back(name + " (new)");
  return differ;
}

}  // namespace removecb::test
