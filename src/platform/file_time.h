// A local date and time, to the second: when a file last changed, or now.
#pragma once

namespace removecb {

struct FileTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};

// A date and time that a file can carry: a day of the calendar (Windows
// knows the years 1601 to 30827), never one that a conversion would move.
inline bool IsValidFileTime(const FileTime& t) {
  if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return t.day >= 1 && t.day <= kDays[t.month - 1] + (t.month == 2 && leap);
}

}  // namespace removecb
