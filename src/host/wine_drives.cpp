/*
 * Goes through the prefix's dosdevices directory and takes each drive link through three steps:
 * its text is read, made relative to the prefix without touching the disk, and given to
 * DriveFolderProblem, whose empty answer lets the folder into the map. A link that fails a step is
 * skipped and the others go on. A directory that cannot be opened gives an empty map.
 */
#include "host/wine_drives.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "host/drive_folder.h"

namespace removecb {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> LinkText(const fs::path& link) {
  char text[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), text, sizeof text);
  // readlink does not report a cut text, so a result that fills the whole buffer may be incomplete
  // and is refused.
  if (length < 0 || static_cast<size_t>(length) >= sizeof text) return std::nullopt;
  return std::string(text, static_cast<size_t>(length));
}

// The link's target relative to the prefix, worked out on the text alone.
std::optional<fs::path> InsidePrefix(const fs::path& prefix, const std::string& target) {
  const fs::path text(target);
  // A relative link starts from dosdevices: "../drive_c" becomes "dosdevices/../drive_c" and then
  // "drive_c".
  fs::path relative = text.is_absolute() ? text.lexically_normal().lexically_relative(prefix.lexically_normal())
                                         : (fs::path("dosdevices") / text).lexically_normal();
  // After normalizing, a path that leaves the prefix has ".." as its first part. It is empty when
  // an absolute target meets a relative prefix, as the two cannot be compared.
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  return relative;
}

}  // namespace

std::map<char, fs::path> WineDrives(const fs::path& prefix) {
  std::map<char, fs::path> drives;
  const fs::path devices = prefix / "dosdevices";
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(devices.c_str()), closedir);
  if (!listing) return drives;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string name = entry->d_name;
    // Wine names the drives in lower case; "c::" and the like are devices.
    if (name.size() != 2 || name[1] != ':' || name[0] < 'a' || name[0] > 'z') continue;
    struct stat status {};
    if (lstat((devices / name).c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) continue;
    const auto target = LinkText(devices / name);
    const auto relative = target ? InsidePrefix(prefix, *target) : std::nullopt;
    fs::path folder;
    // The map's keys are upper case, and LoadWinePrefix looks for 'C' among them.
    if (relative && DriveFolderProblem(prefix, relative->string(), folder).empty())
      drives[static_cast<char>(name[0] - 'a' + 'A')] = folder;
  }
  return drives;
}

}  // namespace removecb
