// The Windows version a Wine prefix claims (HKCU\Software\Wine "Version"),
// as a 16-bit program sees it there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace removecb {

struct SixteenBitVersions {
  std::string windows;  // "3.95"
  std::string dos;      // "5.00"
};

// settings are the "Version" values that Wine looks at, in its order (the
// program's AppDefaults, then Software\Wine). It takes the first that holds
// a name it knows, spelled as it spells them; with none, its default
// (Windows 7 in Wine 8).
SixteenBitVersions WineVersions(const std::vector<std::optional<std::string>>& settings);

}  // namespace removecb
