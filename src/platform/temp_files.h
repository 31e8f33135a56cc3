// Temporary files as the kernel makes them when it picks the number itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace removecb {

inline constexpr unsigned kLargestTempNumber = 0xFFFF;

// Tries the numbers after last in turn, round to 1 after the largest, until
// nameOf gives a name that nothing holds, and makes that file, empty. The
// name goes into buffer; returns its number, or 0 (and an empty name) when
// the making fails, nameOf gives no name, or every number is taken.
unsigned MakeTempFile(FileSystem& files, const std::function<std::string(unsigned)>& nameOf, unsigned& last,
                      std::string& buffer);

// Text and a NUL from the buffer's first character on; a short buffer grows.
void WriteNulTerminated(std::string& buffer, std::string_view text);

}  // namespace removecb
