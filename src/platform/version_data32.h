// Version data in the 32-bit layout that Win32's version library hands out
// for a 32-bit module (keys and texts in UTF-16), taken apart into blocks
// with ANSI keys and texts.
#pragma once

#include <optional>
#include <string_view>

#include "platform/version_data16.h"

namespace removecb {

// True when the data already has the 16-bit layout (a 16-bit module's).
bool HasVersionLayout16(std::string_view data);

// None when the data is not in the 32-bit layout or runs past its end.
std::optional<VersionBlock> ParseVersionData32(std::string_view data);

// A file's version data in the 16-bit layout, whichever layout it holds;
// empty when it is in neither.
std::string VersionDataInLayout16(std::string_view data);

}  // namespace removecb
