#include "host/wine_prefix.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <vector>

#include "common/ansi.h"
#include "host/regular_file.h"
#include "host/wine_drives.h"
#include "host/wine_registry_text.h"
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
    // The machine spells its names in ANSI; the host's are UTF-8.
    const auto ansi = Utf8ToAnsi(name);
    if (name != "." && name != ".." && ansi && !AnsiEqualNoCase(*ansi, "Public") && IsValidWindowsName(*ansi) &&
        Is(users / name, S_IFDIR))
      found.push_back(*ansi);
  }
  return found.size() == 1 ? found.front() : std::string();
}

// A full path on one of the machine's drives, as Wine's settings hold
// them, without a trailing backslash; none for anything else (a text with
// %VARIABLES% among them).
std::optional<std::string> FullPath(std::optional<std::string> text, const MachineConfig& config) {
  WindowsPath path;
  if (!text || text->size() < 3 || (*text)[1] != ':' || (*text)[2] != '\\' || ParseWindowsPath(*text, path) ||
      !config.drives.count(path.drive) || text->find('%') != std::string::npos)
    return std::nullopt;
  if (text->size() > 3 && text->back() == '\\') text->pop_back();
  return text;
}

std::optional<WineRegistryText> ReadUserRegistry(const fs::path& prefix, std::string& problem) {
  std::string text;
  if (ReadRegularFile(prefix / "user.reg", text) != RegularFileRead::Read) {
    problem = "user.reg cannot be read";
    return std::nullopt;
  }
  auto registry = ParseWineRegistry(text);
  if (!registry) problem = "user.reg is not in Wine's registry format";
  return registry;
}

// The user's settings that the Windows build sees under Wine: the version
// (set for the program, removecb.exe, or for every program),
// GetTempPath's folder (TMP, else TEMP, of the user's environment) and the
// Start Menu that Wine's shell keeps the groups in.
void ApplyUserSettings(const WineRegistryText& user, MachineConfig& config) {
  const SixteenBitVersions versions =
      WineVersions({WineStringValue(user, "Software\\Wine\\AppDefaults\\removecb.exe", "Version"),
                    WineStringValue(user, "Software\\Wine", "Version")});
  config.version = versions.windows;
  config.dosVersion = versions.dos;
  const std::string name = OnlyUser(config.drives.at('C'));
  const std::string home = name.empty() ? std::string() : "C:\\users\\" + name;
  auto temp = FullPath(WineStringValue(user, "Environment", "TMP"), config);
  if (!temp) temp = FullPath(WineStringValue(user, "Environment", "TEMP"), config);
  config.temp = temp ? *temp : home.empty() ? config.windowsDirectory : home + "\\Temp";
  const auto programs = FullPath(
      WineStringValue(user, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Programs"),
      config);
  config.programsFolder = programs ? *programs
                          : home.empty() ? std::string()
                                         : home + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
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
  config.registryFormat = RegistryFormat::Wine;
  config.drives = WineDrives(prefix);
  if (!config.drives.count('C')) {
    problem = "dosdevices/c: does not lead to a folder inside the Wine prefix";
    return false;
  }
  config.windowsDirectory = "C:\\windows";
  config.userExeFromFiles = true;
  const auto user = ReadUserRegistry(prefix, problem);
  if (!user) return false;
  ApplyUserSettings(*user, config);
  return true;
}

}  // namespace removecb
