// A machine directory for tests: a fresh temporary folder with drive C:
// mapped to drive_c, removed again with everything in it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/machine_config.h"
#include "platform/file_system.h"

namespace removecb::test {

struct FileSetup {
  unsigned attributes = kAttrNormal;   // read-only, hidden, system, archive
  std::optional<FileTime> modified;    // local time; none: now
};

class MachineDir {
 public:
  MachineDir();
  ~MachineDir();
  MachineDir(const MachineDir&) = delete;
  MachineDir& operator=(const MachineDir&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // The settings of this machine: its root and the drives mapped so far.
  const MachineConfig& config() const { return config_; }
  // Maps another drive letter to a new folder drive_<letter>.
  void addDrive(char letter);

  // The host file that a Windows path (ANSI) names, spelled exactly as given.
  std::filesystem::path host(std::string_view windowsPath) const;
  // Creates the directory and any missing parents.
  void makeDirectory(std::string_view windowsPath) const;
  // Writes a file (parents created) with the given bytes, date and attributes.
  void writeFile(std::string_view windowsPath, std::string_view bytes, const FileSetup& setup = {}) const;
  std::string readFile(std::string_view windowsPath) const;
  bool exists(std::string_view windowsPath) const;
  void writeMachineIni(std::string_view text) const;

 private:
  std::filesystem::path root_;
  MachineConfig config_;
};

// Sets attributes on a host file as the host file system keeps them (write
// bit and user.DOSATTRIB); false when the file system lacks extended attributes.
bool SetHostAttributes(const std::filesystem::path& file, unsigned attributes);
// The attributes a host file or directory carries in the same places.
unsigned HostAttributes(const std::filesystem::path& entry);
bool HostSupportsXattrs(const std::filesystem::path& directory);
void SetModified(const std::filesystem::path& file, const FileTime& local);

}  // namespace removecb::test
