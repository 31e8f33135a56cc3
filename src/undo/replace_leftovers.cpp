#include "undo/replace_leftovers.h"

#include <fcntl.h>

#include "host/directory_index.h"
#include "host/path_resolver.h"
#include "host/stale_temporaries.h"

namespace removecb {

bool RemoveReplaceLeftovers(const MachineConfig& config, const std::string& folder) {
  DirectoryIndex index;
  ResolvedPath resolved;
  if (ResolvePath(config.drives, index, folder, resolved)) return false;
  if (resolved.isRoot()) return RemoveStaleTemporaries(resolved.directory.get());
  if (!resolved.entry || !resolved.entry->isDirectory()) return false;
  UniqueFd directory(openat(resolved.directory.get(), resolved.entry->hostName.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return directory.valid() && RemoveStaleTemporaries(directory.get());
}

void RemoveMachineReplaceLeftovers(const MachineConfig& config) {
  UniqueFd directory(open(config.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) RemoveStaleTemporaries(directory.get());
}

}  // namespace removecb
