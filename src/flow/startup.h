// Start-up: the notice window, then the discovery of the installation.
#pragma once

#include <string>
#include <string_view>

namespace removecb {

class Program;
class Form;

// The confirmation window's creation handler: shows it, or ends the program.
void StartUp(Program& program);

// The Windows version (true) or the DOS version (false) as "3.10".
std::string GetWinVer(Program& program, bool versionResource);
void CenterForm(Program& program, Form& form);
std::string AddBackslash(std::string_view path);

// Texts of version data and windows compare by character code.
inline bool VersionAbove(std::string_view a, std::string_view b) { return a > b; }

}  // namespace removecb
