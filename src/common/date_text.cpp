/*
 * Turns a serial day number into calendar fields and prints such fields as text. After one
 * rounding to seconds it is all integer arithmetic, with no time zone involved.
 */
#include "common/date_text.h"

#include <cmath>
#include <cstdio>

namespace removecb {

namespace {

constexpr long long kSecondsPerDay = 86400;
// Days from 1 March of year 0 to 30 December 1899, for the civil calendar.
constexpr long long kSerialEpoch = 693899;

}  // namespace

FileTime FromDateSerial(double serial) {
  // Rounding before the split lets a carry reach the date: 0.999999 gives 86400 s, which is
  // midnight of the next day.
  long long seconds = std::llround(serial * kSecondsPerDay);
  long long days = seconds / kSecondsPerDay + kSerialEpoch;
  long long rest = seconds % kSecondsPerDay;
  // Civil date from a day count that starts on 1 March of year 0.
  long long era = days / 146097;
  long long dayOfEra = days - era * 146097;
  long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March, 153 days to each five. Serial 0 has dayOfYear 304, so mp is 9 and the
  // date 30 December.
  long long mp = (5 * dayOfYear + 2) / 153;
  FileTime t;
  t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close a year that began in March, so they belong to the next civil year.
  t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::string DateText(const FileTime& t) {
  int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d/%02d %d:%02d:%02d %s", t.month, t.day, t.year % 100, hour12,
                t.minute, t.second, t.hour < 12 ? "AM" : "PM");
  return text;
}

}  // namespace removecb
