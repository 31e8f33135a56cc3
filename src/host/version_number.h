// The two numbers of a version text such as "3.10" or "6.22".
#pragma once

#include <string_view>

namespace removecb {

struct VersionNumber {
  unsigned majorPart = 0;
  unsigned minorPart = 0;
};

// "3.95" gives 3 and 95. The minor part is read as decimals, so "3.1" is
// 3.10; parts that are not digits read as 0.
VersionNumber ParseVersionNumber(std::string_view text);

}  // namespace removecb
