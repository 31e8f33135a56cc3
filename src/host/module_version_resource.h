// The version resource of a Windows program or library file, read from its
// bytes without loading it: a Portable Executable's (32 and 64 bits), or a
// 16-bit module's (the New Executable format of Windows 3.x).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace removecb {

// The resource's data as the file holds it: VS_VERSION_INFO in the 32-bit
// layout, or in the 16-bit one for a 16-bit module. None when the file is no
// such module, has no version resource or is cut short.
std::optional<std::string> ModuleVersionResource(std::string_view file);

}  // namespace removecb
