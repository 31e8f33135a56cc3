// A text without the blanks, tabs and line ends around it.
#pragma once

#include <string_view>

namespace removecb {

inline std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace removecb
