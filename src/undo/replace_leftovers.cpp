/*
 * Opens folders of the machine on the host to remove stale temporary files or to compare a time.
 * OpenFolder turns a Windows path into a descriptor, and the callers work on that descriptor, not
 * on the path again.
 */
#include "undo/replace_leftovers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "host/directory_index.h"
#include "host/local_file_time.h"
#include "host/path_resolver.h"
#include "host/stale_temporaries.h"

namespace removecb {

namespace {

// The folder itself, opened; invalid when it is not there.
UniqueFd OpenFolder(const MachineConfig& config, const std::string& folder) {
  DirectoryIndex index;
  ResolvedPath resolved;
  if (ResolvePath(config.drives, index, folder, resolved)) return UniqueFd();
  // A drive's root has no entry in a parent, so the directory the resolver opened is itself the
  // folder.
  if (resolved.isRoot()) return std::move(resolved.directory);
  if (!resolved.entry || !resolved.entry->isDirectory()) return UniqueFd();
  // Opened relative to its parent and not through a link that may have taken its place.
  return UniqueFd(openat(resolved.directory.get(), resolved.entry->hostName.c_str(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

bool RemoveReplaceLeftovers(const MachineConfig& config, const std::string& folder) {
  UniqueFd directory = OpenFolder(config, folder);
  return directory.valid() && RemoveStaleTemporaries(directory.get());
}

bool FolderTimeIs(const MachineConfig& config, const std::string& folder, const FileTime& time) {
  UniqueFd directory = OpenFolder(config, folder);
  struct stat status {};
  // FileTime holds whole seconds, so a fraction on the host already means a different time:
  // 12:00:05.3 does not match 12:00:05.
  return directory.valid() && fstat(directory.get(), &status) == 0 && status.st_mtim.tv_nsec == 0 &&
         status.st_mtim.tv_sec == HostTime(time);
}

void RemoveMachineReplaceLeftovers(const MachineConfig& config) {
  UniqueFd directory(open(config.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) RemoveStaleTemporaries(directory.get());
}

}  // namespace removecb
