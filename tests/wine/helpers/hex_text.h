// Texts of any bytes as hexadecimal digits, "-" for the empty text: how the
// profile probe and its test hand each other names and values.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace removecb::wine {

inline std::string Hex(std::string_view text) {
  if (text.empty()) return "-";
  std::string hex;
  char pair[3];
  for (unsigned char c : text) {
    std::snprintf(pair, sizeof pair, "%02x", c);
    hex += pair;
  }
  return hex;
}

inline std::string FromHex(const std::string& hex) {
  std::string text;
  if (hex == "-") return text;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return text;
}

}  // namespace removecb::wine
