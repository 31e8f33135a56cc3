// The kernel of the machine: its Windows directory and versions from
// machine.ini, profile files and temporary files on its drives.
#pragma once

#include "host/machine_config.h"
#include "platform/file_system.h"
#include "platform/kernel.h"

namespace removecb {

class HostKernel final : public Kernel {
 public:
  // Profile files are read, and temporary files made, on the machine's files.
  HostKernel(const MachineConfig& config, FileSystem& files) : config_(config), files_(files) {}

  unsigned windowsDirectory(std::string& buffer, unsigned size) override;
  std::uint32_t versionWord() override;
  int profileString(std::string_view section, std::string_view key, std::string_view fallback,
                       std::string& buffer, int size) override;
  int privateProfileString(std::string_view section, std::string_view key,
                              std::string_view fallback, std::string& buffer, int size,
                              std::string_view file) override;
  unsigned tempFileName(char drive, std::string_view prefix, unsigned unique,
                           std::string& buffer) override;

 private:
  std::string readOrEmpty(std::string_view path);

  const MachineConfig& config_;
  FileSystem& files_;
  unsigned lastTempNumber_ = 0;
};

}  // namespace removecb
