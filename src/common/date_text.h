// Dates and times in the form the product's records use: "1/16/96 2:22:00 AM".
#pragma once

#include <string>

#include "platform/file_system.h"

namespace removecb {

// A date serial (days since 30 December 1899, the fraction the time of day),
// to the nearest whole second.
FileTime FromDateSerial(double serial);
// "m/d/yy h:mm:ss AM/PM".
std::string DateText(const FileTime& time);

}  // namespace removecb
