// A file's time as the local date and time of that moment.
#pragma once

#include <windows.h>

#include "platform/file_system.h"

namespace removecb {

// The offset is the one of the file's own date (summer time in July, winter
// time in January), whatever the date today; false for a time that has no
// local form.
bool LocalFileTime(const FILETIME& utc, FileTime& local);

}  // namespace removecb
