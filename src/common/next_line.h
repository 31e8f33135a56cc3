// The lines of a text, one at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace removecb {

// Splits off the next line, without its line end (LF, or CR LF).
inline std::string_view NextLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace removecb
