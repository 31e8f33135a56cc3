/*
 * Joins key paths and copies default values out by the length rules of a query.
 */
#include "platform/registry.h"

#include <algorithm>

namespace removecb {

std::optional<std::string> SubKeyPath(std::string_view keyPath, std::string_view subKey) {
  if (subKey.empty()) return std::string(keyPath);
  if (subKey.front() == '\\' || subKey.back() == '\\' || subKey.find("\\\\") != std::string_view::npos)
    return std::nullopt;
  if (keyPath.empty()) return std::string(subKey);
  return std::string(keyPath).append("\\").append(subKey);
}

void CopyDefaultValue(std::string_view text, std::string& value, long& length) {
  if (length <= 0) {
    length = 0;
    return;
  }
  // One byte of length is kept for the NUL; the check above keeps the subtraction from going below
  // zero. With length 4, "hello" gives "hel", a NUL and length 4.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length) - 1);
  if (value.size() < n + 1) value.resize(n + 1);
  value.replace(0, n, text.substr(0, n));
  value[n] = '\0';
  length = static_cast<long>(n + 1);
}

}  // namespace removecb
