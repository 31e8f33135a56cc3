// A local date and time, to the second: when a file last changed, or now.
#pragma once

namespace removecb {

struct FileTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};

}  // namespace removecb
