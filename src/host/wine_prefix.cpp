#include "host/wine_prefix.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "common/ansi.h"
#include "host/wine_drives.h"
#include "host/wine_version.h"
#include "host/wineserver_probe.h"
#include "platform/windows_path.h"

namespace removecb {

namespace fs = std::filesystem;

namespace {

bool Is(const fs::path& path, mode_t type) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == type;
}

// The one user's folder in C:\users besides Public; empty when there is
// none or more than one.
std::string OnlyUser(const fs::path& driveC) {
  const fs::path users = driveC / "users";
  std::vector<std::string> found;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(Is(users, S_IFDIR) ? opendir(users.c_str()) : nullptr, closedir);
  while (listing) {
    const dirent* entry = readdir(listing.get());
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && !AnsiEqualNoCase(name, "Public") && IsValidWindowsName(name) &&
        Is(users / name, S_IFDIR))
      found.push_back(name);
  }
  return found.size() == 1 ? found.front() : std::string();
}

}  // namespace

bool IsWinePrefix(const fs::path& dir) {
  return Is(dir / "system.reg", S_IFREG) && Is(dir / "user.reg", S_IFREG) && Is(dir / "dosdevices", S_IFDIR);
}

bool LoadWinePrefix(const fs::path& prefix, MachineConfig& config, std::string& problem) {
  if (WineserverRunning(prefix)) {
    problem = "a wineserver of this Wine prefix is running, and it owns the prefix's registry; end it with "
              "\"WINEPREFIX=" + prefix.string() + " wineserver -k\" (where it was started, TMPDIR alike) "
              "and try again";
    return false;
  }
  config.winePrefix = true;
  config.drives = WineDrives(prefix);
  if (!config.drives.count('C')) {
    problem = "dosdevices/c: does not lead to a folder inside the Wine prefix";
    return false;
  }
  config.windowsDirectory = "C:\\windows";
  const SixteenBitVersions versions = WineVersions(std::nullopt);
  config.version = versions.windows;
  config.dosVersion = versions.dos;
  config.userExeFromFiles = true;
  const std::string user = OnlyUser(config.drives.at('C'));
  config.temp = user.empty() ? config.windowsDirectory : "C:\\users\\" + user + "\\Temp";
  if (!user.empty())
    config.programsFolder = "C:\\users\\" + user + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
  return true;
}

}  // namespace removecb
