// The kernel's directory, version, profile and temporary-file functions on
// Win32.
#pragma once

#include "platform/kernel.h"

namespace removecb {

class Win32Kernel final : public Kernel {
 public:
  unsigned windowsDirectory(std::string& buffer, unsigned size) override;
  // As a 16-bit program is told (sixteen_bit_version.h).
  std::uint32_t versionWord() override;
  int profileString(std::string_view section, std::string_view key, std::string_view fallback,
                    std::string& buffer, int size) override;
  int privateProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                           std::string& buffer, int size, std::string_view file) override;
  // In the folder GetTempPath names, whatever the drive.
  unsigned tempFileName(char drive, std::string_view prefix, unsigned unique, std::string& buffer) override;
};

}  // namespace removecb
