// The Windows version a Wine prefix claims (HKCU\Software\Wine "Version"),
// as a 16-bit program sees it there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace removecb {

struct SixteenBitVersions {
  std::string windows;  // "3.95"
  std::string dos;      // "5.00"
};

// Wine takes only the names it knows, spelled as it spells them; anything
// else, or none, is its default (Windows 7 in Wine 8).
SixteenBitVersions WineVersions(std::optional<std::string_view> name);

}  // namespace removecb
