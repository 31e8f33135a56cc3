// Cram-Box 2.2 in a Wine prefix as its installer leaves it: the files, dates
// and sizes, WIN.INI and the descriptor of a machine that the machine maker
// wrote for the same Windows, the .zip keys added with wine reg, and the
// program group made over DDE.
#pragma once

#include <string>

#include "support/scenario.h"
#include "wine/wine_prefix.h"

namespace removecb::wine {

inline constexpr const char* kGroupName = "Cram-Box 2.2";

struct Installation {
  // The helper program that stands in for user.exe in C:\windows\system;
  // empty: there is none, as on every 64-bit Windows.
  std::string userExe;
  bool group = true;
};

void InstallCramBox(WinePrefix& prefix, const testing::Scenario& machine, const Installation& how);

// The group's folder in the prefix.
std::filesystem::path GroupFolder(const WinePrefix& prefix);

// Where a Windows path of drive C: lies in the prefix: each name matched to
// one already there without regard to letter case, new ones spelled as given.
std::filesystem::path PrefixPath(const WinePrefix& prefix, std::string_view windowsPath);

}  // namespace removecb::wine
