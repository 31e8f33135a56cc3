// The REGEDIT4 text of the registration database: keys in file order, each
// with its default value and its other lines as they stand.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace removecb {

struct RegeditKey {
  std::string name;                         // the full name, "HKEY_CLASSES_ROOT\.zip"
  std::optional<std::string> defaultValue;  // none: the key has no @ line
  std::vector<std::string> otherLines;      // named values, kept as written
};

// None when the text is not one that can be read back and rewritten safely.
std::optional<std::vector<RegeditKey>> ParseRegedit(std::string_view text);
std::string FormatRegedit(const std::vector<RegeditKey>& keys);

}  // namespace removecb
