// The settings of a machine directory (machine.ini, or a Wine prefix's own),
// with their defaults.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace removecb {

// How the machine keeps its registration database: registry.reg, or the
// system.reg of a Wine prefix.
enum class RegistryFormat { Regedit4, Wine };

struct MachineConfig {
  std::filesystem::path root;             // the machine directory
  std::string windowsDirectory = "C:\\WINDOWS";
  std::string version = "3.10";           // what GetVersion reports
  bool versionLibrary = true;             // false: UserExeVersion present but empty
  std::string userExeVersion = "3.10";    // "FileVersion" of user.exe
  std::string dosVersion = "6.22";        // the high word of GetVersion
  std::string temp = "C:\\WINDOWS\\TEMP";
  std::map<char, std::filesystem::path> drives;  // upper-case letter -> host folder
  bool progmanRunning = true;
  double progmanAckDelay = 0;             // seconds
  RegistryFormat registryFormat = RegistryFormat::Regedit4;

  // A Wine prefix: drives from dosdevices/, settings from user.reg.
  bool winePrefix = false;
  // Where Wine's shell keeps the groups, whatever the version: the user's
  // Start Menu Programs folder; empty when the prefix has no user's.
  std::string programsFolder;
  // user.exe's version data as the machine's own files hold it, rather
  // than made from userExeVersion.
  bool userExeFromFiles = false;

  std::filesystem::path registryFile() const {
    return root / (registryFormat == RegistryFormat::Wine ? "system.reg" : "registry.reg");
  }
};

}  // namespace removecb
