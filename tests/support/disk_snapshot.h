// Everything a change could touch on the host, for each entry below a folder:
// two snapshots differ when anything below it was written, made, removed or
// had its mode, time or attributes changed.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace removecb::test {

std::map<std::string, std::string> DiskSnapshot(const std::filesystem::path& root);

}  // namespace removecb::test
