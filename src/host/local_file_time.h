// A moment as a file's date and time: the host's local time, to the second.
#pragma once

#include <ctime>

#include "platform/file_system.h"

namespace removecb {

FileTime LocalFileTime(std::time_t when);
// The moment a local date and time names, as mktime takes it: in the hour
// that a clock change repeats, either of the two.
std::time_t HostTime(const FileTime& local);

}  // namespace removecb
