// A search of a directory's contents finds what a listing gives first.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace removecb {

// Empty, and no error, when there is no such directory.
Err FirstListed(FileSystem& files, std::string_view directory, unsigned mask, std::string& name);

}  // namespace removecb
