// The three ways the uninstall deletes: a file still as installed, a file
// without a check, and a directory once empty.
#pragma once

#include <string_view>

namespace removecb {

class Program;

// What tells that a file is still as the product installed it.
enum class Verification { BySize, ByDate };
inline constexpr Verification kCompareSize = Verification::BySize;
inline constexpr Verification kCompareDate = Verification::ByDate;

// True whenever the caller may go on; false only when the existence test
// failed (its error left pending).
bool RemoveVerifiedFile(Program& program, Verification check, std::string_view path,
                        std::string_view expected);
// False when the file cannot be opened, or the existence test failed.
bool RemovePlainFile(Program& program, std::string_view path);
// False when a file is left in it (no error pending) or its removal failed
// (error pending).
bool RemoveInstallDir(Program& program, std::string_view dir);

}  // namespace removecb
