// The version library of the machine: present or missing as machine.ini
// says, with version data made for user.exe only, or in a Wine prefix read
// from the machine's own files.
#pragma once

#include "host/machine_config.h"
#include "platform/file_system.h"
#include "platform/kernel.h"

namespace removecb {

class HostVersionLibrary final : public VersionLibrary {
 public:
  HostVersionLibrary(const MachineConfig& config, FileSystem& files) : config_(config), files_(files) {}

  // A file without version data leaves the buffer as it is, with no error.
  // In a prefix a file that none of the system folders and the Windows
  // directory holds is not found (53), as the version library says there.
  Err fileVersionInfo(std::string_view file, std::uint32_t handle, std::uint32_t length,
                         std::string& buffer) override;

 private:
  // The file's version data in the 16-bit layout; empty when it has none.
  Err fromFiles(std::string_view file, std::string& data);

  const MachineConfig& config_;
  FileSystem& files_;
};

}  // namespace removecb
