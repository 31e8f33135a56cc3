/*
 * Copies a file's version data into the caller's buffer, from one of two sources: the version
 * resource of the module itself, or a block made up for user.exe from the configured version.
 * fromFiles searches the folders and converts the resource it finds; fileVersionInfo chooses the
 * source and cuts the data to fit.
 */
#include "host/host_version_library.h"

#include <algorithm>

#include "common/ansi.h"
#include "host/module_version_resource.h"
#include "host/version_block.h"
#include "platform/version_data32.h"
#include "platform/windows_path.h"

namespace removecb {

Err HostVersionLibrary::fromFiles(std::string_view file, std::string& data) {
  const std::string windows = config_.windowsDirectory;
  // Where the library looks for a file named without a folder.
  const std::vector<std::string> places =
      IsValidWindowsName(file) ? std::vector{InDirectory(InDirectory(windows, "system32"), file),
                                             InDirectory(InDirectory(windows, "system"), file),
                                             InDirectory(windows, file)}
                               : std::vector{std::string(file)};
  for (const std::string& path : places) {
    unsigned attributes = 0;
    Err e = files_.attributes(path, attributes);
    // Only a missing path or a directory moves the search on. Any other error ends it, and so does
    // a file without version data, which leaves data empty.
    if (e == kFileNotFound || e == kPathNotFound || (!e && (attributes & kAttrDirectory))) continue;
    std::string content;
    if (!e) e = files_.readAll(path, content);
    if (e) return e;
    const auto resource = ModuleVersionResource(content);
    if (resource) data = VersionDataInLayout16(*resource);
    return kNoError;
  }
  return kFileNotFound;
}

Err HostVersionLibrary::fileVersionInfo(std::string_view file, std::uint32_t, std::uint32_t length,
                                        std::string& buffer) {
  if (!config_.versionLibrary) return kDllLoadError;
  // Ends the name at its first NUL; without one, find gives npos and the whole name stays.
  file = file.substr(0, file.find('\0'));
  std::string data;
  if (config_.userExeFromFiles) {
    if (Err e = fromFiles(file, data)) return e;
  } else if (AnsiEqualNoCase(file, "user.exe")) {
    data = UserExeVersionBlock(config_.userExeVersion);
  }
  // The smallest bound wins: 300 bytes of data, a length of 200 and a buffer of 256 copy 200.
  // Empty data copies nothing.
  const size_t count = std::min({data.size(), static_cast<size_t>(length), buffer.size()});
  std::copy_n(data.begin(), count, buffer.begin());
  return kNoError;
}

}  // namespace removecb
