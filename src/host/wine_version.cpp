/*
 * Turns a prefix's version settings into the version texts for a 16-bit program: a table gives the
 * GetVersion word of the chosen name, SixteenBitVersionWord converts it, and Text prints both
 * halves.
 */
#include "host/wine_version.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/sixteen_bit_version.h"

namespace removecb {

namespace {

// Marks the words of versions that are not NT. The low byte is the major version and the next the
// minor, so 0x0A03 is 3.10.
constexpr std::uint32_t kNotNt = 0x80000000;

// GetVersion under Wine for each name, for a program without a manifest,
// less the build number, which tells a 16-bit program nothing.
constexpr std::pair<std::string_view, std::uint32_t> kWineVersions[] = {
    {"win20", kNotNt | 0x0002},  {"win30", kNotNt | 0x0003},  {"win31", kNotNt | 0x0A03},
    {"win95", kNotNt | 0x0004},  {"win98", kNotNt | 0x0A04},  {"winme", kNotNt | 0x5A04},
    {"nt351", 0x3303},           {"nt40", 0x0004},            {"win2k", 0x0005},
    {"winxp", 0x0105},           {"winxp64", 0x0205},         {"win2003", 0x0205},
    {"vista", 0x0006},           {"win2008", 0x0006},         {"win7", 0x0106},
    {"win2008r2", 0x0106},       {"win8", 0x0206},            {"win81", 0x0306},
    {"win10", 0x0206},
};
constexpr std::uint32_t kWineDefault = 0x0106;  // win7

std::string Text(unsigned major, unsigned minor) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%02u", major, minor);
  return text;
}

}  // namespace

SixteenBitVersions WineVersions(const std::vector<std::optional<std::string>>& settings) {
  std::uint32_t win32 = kWineDefault;
  // Runs backwards so that the earliest known name is assigned last and wins; an absent or unknown
  // setting leaves the word alone.
  for (auto setting = settings.rbegin(); setting != settings.rend(); ++setting)
    for (const auto& [known, word] : kWineVersions)
      if (*setting == known) win32 = word;
  const std::uint32_t word = SixteenBitVersionWord(win32);
  // The major version is the low byte of the Windows half but the high byte of the DOS half:
  // 0x05005F03 gives "3.95" and "5.00".
  return {Text(word & 0xFF, word >> 8 & 0xFF), Text(word >> 24 & 0xFF, word >> 16 & 0xFF)};
}

}  // namespace removecb
