// The version data of the machine's user.exe: a VS_VERSION_INFO block with
// its fixed part, a string table and the translation.
#pragma once

#include <string>
#include <string_view>

namespace removecb {

// The version data of the machine's user.exe, whose "FileVersion" and
// "ProductVersion" strings are version.
std::string UserExeVersionBlock(std::string_view version);

}  // namespace removecb
