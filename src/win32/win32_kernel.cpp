/*
 * Passes kernel calls on to the ANSI Win32 functions while guarding the caller's buffers and
 * strings. Output is limited to the smaller of the stated size and the buffer's real size, and
 * input views are cut at their first NUL and copied, since a view need not be NUL-terminated.
 */
#include "win32/win32_kernel.h"

#include <windows.h>

#include <algorithm>

#include "platform/temp_files.h"
#include "platform/sixteen_bit_version.h"

namespace removecb {

namespace {

// Windows writes at most size characters, the NUL among them; the buffer
// given may be shorter than size.
int RoomFor(const std::string& buffer, int size) {
  // A size of 144 with a 100-byte buffer gives 100; a negative size gives 0.
  return std::max(0, std::min(size, static_cast<int>(buffer.size())));
}

// The text's characters up to its first NUL, as a NUL-terminated string.
std::string Terminated(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

}  // namespace

unsigned Win32Kernel::windowsDirectory(std::string& buffer, unsigned size) {
  // The clamp keeps the cast to int from turning a huge size negative, which RoomFor would make 0.
  const UINT room = static_cast<UINT>(RoomFor(buffer, static_cast<int>(std::min<unsigned>(size, 0x7FFFFFFF))));
  return GetWindowsDirectoryA(buffer.data(), room);
}

std::uint32_t Win32Kernel::versionWord() { return SixteenBitVersionWord(GetVersion()); }

int Win32Kernel::profileString(std::string_view section, std::string_view key, std::string_view fallback,
                               std::string& buffer, int size) {
  const int room = RoomFor(buffer, size);
  if (room == 0) return 0;
  // An empty key is passed as an empty string, not as null, which would make Win32 list the
  // section's keys.
  return static_cast<int>(GetProfileStringA(Terminated(section).c_str(), Terminated(key).c_str(),
                                            Terminated(fallback).c_str(), buffer.data(),
                                            static_cast<DWORD>(room)));
}

int Win32Kernel::privateProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                                      std::string& buffer, int size, std::string_view file) {
  const int room = RoomFor(buffer, size);
  if (room == 0) return 0;
  return static_cast<int>(GetPrivateProfileStringA(Terminated(section).c_str(), Terminated(key).c_str(),
                                                   Terminated(fallback).c_str(), buffer.data(),
                                                   static_cast<DWORD>(room), Terminated(file).c_str()));
}

// Win32 creates the file only when unique is 0 and then picks the number itself; otherwise it just
// forms the name.
unsigned Win32Kernel::tempFileName(char, std::string_view prefix, unsigned unique, std::string& buffer) {
  char folder[MAX_PATH + 1];
  char name[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof folder, folder);
  UINT number = 0;
  // When the folder does not fit, the length returned is the size needed, so a value of 261 or
  // more means folder holds no path.
  if (length > 0 && length < sizeof folder)
    number = GetTempFileNameA(folder, Terminated(prefix).c_str(), unique, name);
  // On failure the buffer gets an empty text and the result is 0.
  WriteNulTerminated(buffer, number != 0 ? name : "");
  return number;
}

}  // namespace removecb
