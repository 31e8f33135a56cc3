#include "win32/win32_clock.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace removecb {

double Win32Clock::secondsSinceMidnight() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}

FileTime Win32Clock::localDateTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return FileTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// A message that arrives ends the wait at once, so that the program handles
// the user's click as soon as it looks for events again.
void Win32Clock::idle(double seconds) {
  if (!(seconds > 0)) return;
  const DWORD milliseconds = static_cast<DWORD>(std::ceil(std::min(seconds, 86400.0) * 1000.0));
  MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
}

}  // namespace removecb
