// The file that holds an archive, as a libzip source: read through a
// descriptor held from the moment it was opened, and rewritten only into a
// new file beside it that is flushed and renamed over it.
#pragma once

#include <filesystem>
#include <string>

struct zip_source;

namespace removecb {

// The largest archive that open takes: no archive of a run comes near it.
inline constexpr unsigned long long kMaxArchiveBytes = 1ull << 32;

// A new, empty archive file at path, made only where nothing has the name;
// null with problem otherwise.
zip_source* CreateArchiveFile(const std::filesystem::path& path, std::string& problem);
// An existing regular file at path, not through a link, never blocking on
// what is not a file; null with problem otherwise.
zip_source* OpenArchiveFile(const std::filesystem::path& path, std::string& problem);

}  // namespace removecb
