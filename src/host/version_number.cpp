/*
 * Splits a version text at its first point and reads the leading digits of each side.
 */
#include "host/version_number.h"

#include <charconv>

namespace removecb {

namespace {
unsigned Digits(std::string_view text) {
  unsigned value = 0;
  // On failure or overflow from_chars leaves value at 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}
}  // namespace

VersionNumber ParseVersionNumber(std::string_view text) {
  size_t point = text.find('.');
  VersionNumber version{Digits(text.substr(0, point))};
  if (point == std::string_view::npos) return version;
  std::string_view decimals = text.substr(point + 1);
  version.minorPart = Digits(decimals);
  // A single decimal counts tenths: "3.1" gives 10, but "3.01" gives 1.
  if (decimals.size() == 1) version.minorPart *= 10;
  return version;
}

}  // namespace removecb
