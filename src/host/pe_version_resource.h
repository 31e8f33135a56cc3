// The version resource of a Windows program or library file (the Portable
// Executable format), read from its bytes without loading it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace removecb {

// The resource's data (VS_VERSION_INFO, in the 32-bit layout); none when
// the file is no Portable Executable, has no version resource or is cut
// short.
std::optional<std::string> PeVersionResource(std::string_view file);

}  // namespace removecb
