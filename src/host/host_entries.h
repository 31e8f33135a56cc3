// The entries of a host directory as the machine sees them.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/unique_fd.h"

namespace removecb {

struct HostEntry {
  std::string hostName;  // the name on the host (UTF-8)
  std::string name;      // the same name in the ANSI code page
  struct stat status {};
  bool isDirectory() const { return S_ISDIR(status.st_mode); }
};

// Only regular files and directories are there: symbolic links and other
// kinds of file are not, nor are names that are not valid UTF-8, hold a
// character code page 1252 lacks, or could not be a Windows name. Sorted by
// host name, so a listing is the same every time.
std::vector<HostEntry> ListEntries(int directory);

// The entry whose name equals name without regard to ANSI letter case. When
// several host names match, the first in host-name order is taken, so the
// choice never changes between runs.
std::optional<HostEntry> FindEntry(int directory, std::string_view name);

// Opens a directory entry below directory without following a link; invalid
// when it is not a directory (any more).
UniqueFd OpenDirectoryAt(int directory, const std::string& hostName);

}  // namespace removecb
