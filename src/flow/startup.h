// Start-up: the notice window, then the discovery of the installation.
#pragma once

#include <string>
#include <string_view>

namespace removecb {

class Program;
class Form;

// The confirmation window's creation handler: shows it, or ends the program.
void StartUp(Program& program);

// Where GetWinVer takes a version from: the version data of user.exe (the
// Windows version), or the DOS part of the kernel's version word.
enum class VersionSource { VersionResource, Dos };

// The version as "3.10".
std::string GetWinVer(Program& program, VersionSource source);
void CenterForm(Program& program, Form& form);
std::string AddBackslash(std::string_view path);

// Texts of version data and windows compare by character code.
inline bool VersionAbove(std::string_view a, std::string_view b) { return a > b; }

}  // namespace removecb
