/*
 * Decides what the machine can see in a host directory. Listing and single look-up both pass names
 * through VisibleName, so they admit the same ones. The listing gives names without their status,
 * which StatEntry reads for one name at a time.
 */
#include "host/host_entries.h"

#include <dirent.h>
#include <fcntl.h>

#include "common/ansi.h"
#include "platform/windows_path.h"

namespace removecb {

// The round trip rejects overlong and other non-canonical UTF-8.
std::optional<std::string> VisibleName(std::string_view hostName) {
  auto ansi = Utf8ToAnsi(hostName);
  if (!ansi || !IsValidWindowsName(*ansi) || AnsiToUtf8(*ansi) != hostName) return std::nullopt;
  return ansi;
}

bool ReadVisibleNames(int directory, const std::function<void(std::string hostName, std::string name)>& take) {
  // The stream needs a descriptor of its own: closedir closes the one given to fdopendir, and a
  // duplicate would share its read position with the caller's. If fdopendir fails, the descriptor
  // still has to be closed here.
  int own = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return false;
  DIR* listing = fdopendir(own);
  if (!listing) {
    ::close(own);
    return false;
  }
  while (dirent* d = readdir(listing))
    if (auto name = VisibleName(d->d_name)) take(d->d_name, std::move(*name));
  closedir(listing);
  return true;
}

std::optional<HostEntry> StatEntry(int directory, const std::string& hostName) {
  HostEntry entry{hostName, {}, {}};
  if (fstatat(directory, hostName.c_str(), &entry.status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (!S_ISREG(entry.status.st_mode) && !S_ISDIR(entry.status.st_mode)) return std::nullopt;
  auto ansi = VisibleName(hostName);
  if (!ansi) return std::nullopt;
  entry.name = std::move(*ansi);
  return entry;
}

UniqueFd OpenDirectoryAt(int directory, const std::string& hostName) {
  return UniqueFd(openat(directory, hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace removecb
