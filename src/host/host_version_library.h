// The version library of the machine: present or missing as machine.ini
// says, with version data for user.exe only.
#pragma once

#include "host/machine_config.h"
#include "platform/kernel.h"

namespace removecb {

class HostVersionLibrary final : public VersionLibrary {
 public:
  explicit HostVersionLibrary(const MachineConfig& config) : config_(config) {}

  // Other files have no version data: the buffer is left as it is.
  Err fileVersionInfo(std::string_view file, std::uint32_t handle, std::uint32_t length,
                         std::string& buffer) override;

 private:
  const MachineConfig& config_;
};

}  // namespace removecb
