// The text of machine.ini taken apart: sections of keys and values. Unlike
// the profile files of the machine itself, a ";" after a blank starts a
// comment here, so values can be annotated.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace removecb {

struct IniValue {
  std::string text;
  int line = 0;
};

// Section and key names are upper-cased (ANSI) for lookup.
using IniSections = std::map<std::string, std::map<std::string, IniValue>>;

// False, with the line and what is wrong in problem, for a line that is
// neither a section, a key=value pair, a comment nor blank, and for a key
// given twice.
bool ParseMachineIni(std::string_view text, IniSections& sections, std::string& problem);

}  // namespace removecb
