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

}  // namespace removecb
