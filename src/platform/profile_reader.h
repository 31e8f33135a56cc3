// Finds a value in the text of a profile file (WIN.INI and private profile
// files) the way the kernel's profile functions find it.
#pragma once

#include <string>
#include <string_view>

namespace removecb {

// Writes the value of key in section, or the fallback when either is missing,
// into buffer followed by a NUL; a value too long for size (or for the
// buffer's own length) is cut to leave room for the NUL. Returns the count of
// characters written before the NUL.
int ReadProfileString(std::string_view content, std::string_view section,
                      std::string_view key, std::string_view fallback,
                      std::string& buffer, int size);

inline constexpr std::string_view kWinIni = "WIN.INI";

// The file that a profile function reads: a bare name lies in the Windows
// directory, a name with a directory part is taken as it is.
std::string ProfileFilePath(std::string_view windowsDirectory, std::string_view file);

}  // namespace removecb
