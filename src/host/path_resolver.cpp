/*
 * Walks from the drive's folder to the parent of the last name, holding one directory open and
 * looking up each name relative to it.
 */
#include "host/path_resolver.h"

#include <fcntl.h>

namespace removecb {

Err ResolvePath(const std::map<char, std::filesystem::path>& drives, DirectoryIndex& index,
                std::string_view text, ResolvedPath& resolved) {
  resolved = ResolvedPath{};
  if (Err e = ParseWindowsPath(text, resolved.path)) return e;
  auto drive = drives.find(resolved.path.drive);
  if (drive == drives.end()) return kDeviceUnavailable;
  UniqueFd directory(open(drive->second.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!directory.valid()) return kDeviceUnavailable;

  const auto& names = resolved.path.names;
  // With names A, B and F, this opens A and then B. Writing i + 1 keeps an empty list from
  // wrapping.
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    auto entry = index.find(directory.get(), names[i]);
    if (!entry || !entry->isDirectory()) return kPathNotFound;
    directory = OpenDirectoryAt(directory.get(), entry->hostName);
    if (!directory.valid()) return kPathNotFound;
  }
  if (!names.empty()) resolved.entry = index.find(directory.get(), names.back());
  // Handed over only on success; after an error only path may be filled.
  resolved.directory = std::move(directory);
  return kNoError;
}

}  // namespace removecb
