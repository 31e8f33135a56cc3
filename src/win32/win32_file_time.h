// A file's time as the local date and time of that moment.
#pragma once

#include <windows.h>

#include "platform/file_system.h"

namespace removecb {

// The offset is the one of the file's own date (summer time in July, winter
// time in January), whatever the date today; false for a time that has no
// local form.
bool LocalFileTime(const FILETIME& utc, FileTime& local);
// The other way, with the offset of that date in the same way, so that
// LocalFileTime gives the time back.
bool UtcFileTime(const FileTime& local, FILETIME& utc);

}  // namespace removecb
