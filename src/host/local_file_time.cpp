/*
 * Converts between time_t and local calendar fields, moving the year by 1900 and the month by one:
 * tm_year 95 and tm_mon 0 are January 1995.
 */
#include "host/local_file_time.h"

namespace removecb {

FileTime LocalFileTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return FileTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::time_t HostTime(const FileTime& local) {
  std::tm parts{};
  parts.tm_year = local.year - 1900;
  parts.tm_mon = local.month - 1;
  parts.tm_mday = local.day;
  parts.tm_hour = local.hour;
  parts.tm_min = local.minute;
  parts.tm_sec = local.second;
  // Lets mktime find out whether summer time held at that date; 0 would claim standard time.
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

}  // namespace removecb
