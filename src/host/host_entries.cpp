#include "host/host_entries.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>

#include "common/ansi.h"
#include "platform/windows_path.h"

namespace removecb {

namespace {

// The ANSI form of a host name, when the machine can see the name at all. The
// round trip rejects overlong and other non-canonical UTF-8.
std::optional<std::string> VisibleName(std::string_view hostName) {
  auto ansi = Utf8ToAnsi(hostName);
  if (!ansi || !IsValidWindowsName(*ansi) || AnsiToUtf8(*ansi) != hostName) return std::nullopt;
  return ansi;
}

bool StatVisible(int directory, HostEntry& entry) {
  if (fstatat(directory, entry.hostName.c_str(), &entry.status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISREG(entry.status.st_mode) || S_ISDIR(entry.status.st_mode);
}

// Host names of a directory that the machine can see by name, with their
// ANSI forms, in host-name order.
std::vector<HostEntry> VisibleNames(int directory) {
  std::vector<HostEntry> names;
  int own = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return names;
  DIR* listing = fdopendir(own);
  if (!listing) {
    ::close(own);
    return names;
  }
  while (dirent* d = readdir(listing)) {
    if (auto ansi = VisibleName(d->d_name)) names.push_back(HostEntry{d->d_name, std::move(*ansi)});
  }
  closedir(listing);
  std::sort(names.begin(), names.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.hostName < b.hostName; });
  return names;
}

}  // namespace

std::vector<HostEntry> ListEntries(int directory) {
  std::vector<HostEntry> entries = VisibleNames(directory);
  std::erase_if(entries, [&](HostEntry& e) { return !StatVisible(directory, e); });
  return entries;
}

std::optional<HostEntry> FindEntry(int directory, std::string_view name) {
  for (HostEntry& entry : VisibleNames(directory))
    if (AnsiEqualNoCase(entry.name, name) && StatVisible(directory, entry)) return entry;
  return std::nullopt;
}

UniqueFd OpenDirectoryAt(int directory, const std::string& hostName) {
  return UniqueFd(openat(directory, hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace removecb
