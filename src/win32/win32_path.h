// A path of the program taken through the machine's path grammar before
// Win32 sees it: wildcards and the characters Windows reserves are bad file
// names (64), network paths and drives that are not there are unavailable
// (68), "." and ".." are resolved, and a path without a drive lies on C:.
#pragma once

#include <string>
#include <string_view>

#include "platform/errors.h"

namespace removecb {

struct Win32Path {
  std::string text;       // "C:\NAME\NAME", or "C:\" for a root
  bool root = false;
  bool contents = false;  // ended in a separator: the directory's contents
};

Err ToWin32Path(std::string_view path, Win32Path& result);

}  // namespace removecb
