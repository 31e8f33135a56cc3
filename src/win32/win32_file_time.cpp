/*
 * Converts file times between UTC FILETIME and local calendar fields, going through SYSTEMTIME
 * each way. Both directions return false when a Win32 conversion fails, and LocalFileTime writes
 * its result only after both of its steps have succeeded.
 */
#include "win32/win32_file_time.h"

namespace removecb {

bool LocalFileTime(const FILETIME& utc, FileTime& local) {
  SYSTEMTIME universal, there;
  if (!FileTimeToSystemTime(&utc, &universal)) return false;
  // FileTimeToLocalFileTime would take today's offset instead.
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &there)) return false;
  local = FileTime{there.wYear, there.wMonth, there.wDay, there.wHour, there.wMinute, there.wSecond};
  return true;
}

bool UtcFileTime(const FileTime& local, FILETIME& utc) {
  // Zeroed because wMilliseconds is not set below; a round trip therefore keeps whole seconds.
  SYSTEMTIME there{}, universal;
  there.wYear = static_cast<WORD>(local.year);
  there.wMonth = static_cast<WORD>(local.month);
  there.wDay = static_cast<WORD>(local.day);
  there.wHour = static_cast<WORD>(local.hour);
  there.wMinute = static_cast<WORD>(local.minute);
  there.wSecond = static_cast<WORD>(local.second);
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &there, &universal)) return false;
  return SystemTimeToFileTime(&universal, &utc);
}

}  // namespace removecb
