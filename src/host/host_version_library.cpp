#include "host/host_version_library.h"

#include <algorithm>

#include "common/ansi.h"
#include "host/version_block.h"

namespace removecb {

Err HostVersionLibrary::fileVersionInfo(std::string_view file, std::uint32_t,
                                           std::uint32_t length, std::string& buffer) {
  if (!config_.versionLibrary) return kDllLoadError;
  if (!AnsiEqualNoCase(file, "user.exe")) return kNoError;
  std::string block = UserExeVersionBlock(config_.userExeVersion);
  size_t count = std::min({block.size(), static_cast<size_t>(length), buffer.size()});
  std::copy_n(block.begin(), count, buffer.begin());
  return kNoError;
}

}  // namespace removecb
