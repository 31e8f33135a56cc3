// Finds the host entry that a Windows path of the machine names, one name at
// a time from the drive's root, never through a symbolic link.
#pragma once

#include <map>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/directory_index.h"
#include "host/host_entries.h"
#include "host/unique_fd.h"
#include "platform/errors.h"
#include "platform/windows_path.h"

namespace removecb {

struct ResolvedPath {
  WindowsPath path;
  // The directory that holds the last name; the root itself for the root.
  UniqueFd directory;
  std::optional<HostEntry> entry;  // the last name, when it is there

  bool isRoot() const { return path.names.empty(); }
  const std::string& lastName() const { return path.names.back(); }
};

// 64 or 68 for a bad name or an unavailable drive; 76 when a directory along
// the path is missing (or is a file). A missing last name is no error here.
// Names are looked up in the index.
Err ResolvePath(const std::map<char, std::filesystem::path>& drives, DirectoryIndex& index,
                std::string_view text, ResolvedPath& resolved);

}  // namespace removecb
