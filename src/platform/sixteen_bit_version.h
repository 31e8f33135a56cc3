// The word that GetVersion gives a 16-bit program, derived from what it
// gives a 32-bit one.
#pragma once

#include <cstdint>

namespace removecb {

// win32Version is GetVersion's result for this process: the Windows major
// in the low byte, its minor in the next, and the top bit set on Windows
// 3.1 with Win32s and on the Windows 95 family, clear on Windows NT. The
// result has the layout of the kernel's version word: low word the Windows
// major and minor (low byte, high byte), high word the DOS major and minor
// (high byte, low byte).
std::uint32_t SixteenBitVersionWord(std::uint32_t win32Version);

}  // namespace removecb
