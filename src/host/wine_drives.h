// The drives of a Wine prefix: the links dosdevices/c:, dosdevices/d:, ...
#pragma once

#include <filesystem>
#include <map>

namespace removecb {

// Each link's text is read, never followed, and the drive is mapped only
// when the text leads, without leaving the prefix, to a folder inside it
// whose every part is a real directory. z: -> / and anything else that
// leads outside stays unmapped, as does an entry that is not a link.
std::map<char, std::filesystem::path> WineDrives(const std::filesystem::path& prefix);

}  // namespace removecb
