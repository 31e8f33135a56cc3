// A Windows path of the machine, taken apart: its drive and the names below
// the drive's root, with "." and ".." already resolved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace removecb {

struct WindowsPath {
  char drive = 'C';                 // upper case
  std::vector<std::string> names;   // from the root down; empty for the root
  bool directoryText = false;       // ends in a separator: names a directory's contents
};

// Both "\" and "/" separate names. A path without a drive, relative or not,
// resolves against the root of drive C: (the program has no current
// directory). ".." never climbs above the root. A name holding a wildcard,
// one of < > | ", a control character or a ":" other than the drive's is a bad
// file name (64); UNC paths are unavailable (68).
Err ParseWindowsPath(std::string_view text, WindowsPath& path);

// True when a single name could be one of the machine's file names.
bool IsValidWindowsName(std::string_view name);

// A name inside a directory, one backslash between them.
std::string InDirectory(std::string_view directory, std::string_view name);

}  // namespace removecb
