// The entries of a host directory as the machine sees them.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/unique_fd.h"

namespace removecb {

struct HostEntry {
  std::string hostName;  // the name on the host (UTF-8)
  std::string name;      // the same name in the ANSI code page
  struct stat status {};
  bool isDirectory() const { return S_ISDIR(status.st_mode); }
};

// The ANSI form of a host name, when the machine can see the name at all:
// not for names that are not valid UTF-8, hold a character code page 1252
// lacks, or could not be a Windows name.
std::optional<std::string> VisibleName(std::string_view hostName);

// Calls take with the host name and the ANSI name of each entry of a
// directory that the machine can see by name, in no particular order; false
// when the directory cannot be read.
bool ReadVisibleNames(int directory, const std::function<void(std::string hostName, std::string name)>& take);

// The entry of that host name with its status read now, when it is a regular
// file or a directory: symbolic links and other kinds of file are not there.
std::optional<HostEntry> StatEntry(int directory, const std::string& hostName);

// Opens a directory entry below directory without following a link; invalid
// when it is not a directory (any more).
UniqueFd OpenDirectoryAt(int directory, const std::string& hostName);

}  // namespace removecb
