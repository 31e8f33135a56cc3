#include "platform/sixteen_bit_version.h"

namespace removecb {

namespace {

constexpr std::uint32_t kNotNt = 0x80000000;

std::uint16_t WindowsWord(unsigned major, unsigned minor) { return static_cast<std::uint16_t>(major | minor << 8); }
std::uint16_t DosWord(unsigned major, unsigned minor) { return static_cast<std::uint16_t>(major << 8 | minor); }

}  // namespace

// Windows: Windows 95 and every later version report 3.95 to 16-bit
// programs, so that they know the new shell is there; Windows NT 3.x reports
// 3.10, and Windows 3.x under Win32s itself as it is.
// DOS: the NT family's DOS box reports 5.00; Windows 95 and 98 report the
// DOS they carry, 7.00 and 7.10, and Windows Me 8.00. Windows 3.1 under
// Win32s gives a 32-bit program no way to learn the DOS below it: 6.22, the
// last and most common one it ran on.
std::uint32_t SixteenBitVersionWord(std::uint32_t win32Version) {
  const unsigned major = win32Version & 0xFF, minor = win32Version >> 8 & 0xFF;
  const bool nt = (win32Version & kNotNt) == 0;
  std::uint16_t windows = WindowsWord(major, minor);
  if (major >= 4) windows = WindowsWord(3, 95);
  else if (nt) windows = WindowsWord(3, 10);
  std::uint16_t dos = DosWord(5, 0);
  if (!nt && major <= 3) dos = DosWord(6, 22);
  else if (!nt && minor >= 90) dos = DosWord(8, 0);
  else if (!nt) dos = DosWord(7, minor >= 10 ? 10 : 0);
  return static_cast<std::uint32_t>(dos) << 16 | windows;
}

}  // namespace removecb
