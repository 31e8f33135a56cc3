// The kernel's directory, version, profile and temporary-file functions, and
// the version library. Buffers are filled as the Windows functions fill them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace removecb {

class Kernel {
 public:
  virtual ~Kernel() = default;
  // Writes the directory into buffer (at most size characters) and returns
  // its length.
  virtual unsigned windowsDirectory(std::string& buffer, unsigned size) = 0;
  // Low word: Windows major in the low byte, minor in the high byte; high
  // word: DOS major in the high byte, minor in the low byte.
  virtual std::uint32_t versionWord() = 0;
  // The value (cut to size - 1 characters) written into buffer; returns the
  // count of characters written.
  virtual int profileString(std::string_view section, std::string_view key,
                               std::string_view fallback, std::string& buffer,
                               int size) = 0;
  virtual int privateProfileString(std::string_view section,
                                      std::string_view key,
                                      std::string_view fallback,
                                      std::string& buffer, int size,
                                      std::string_view file) = 0;
  // Drive letter 0 means the temporary directory; unique 0 means the platform
  // picks a number and creates the file. The name goes into buffer,
  // NUL-terminated; returns the number used (0 on failure).
  virtual unsigned tempFileName(char drive, std::string_view prefix,
                                   unsigned unique, std::string& buffer) = 0;
};

class VersionLibrary {
 public:
  virtual ~VersionLibrary() = default;
  // Copies up to length bytes of the file's version data into buffer; a
  // missing library raises its error.
  virtual Err fileVersionInfo(std::string_view file, std::uint32_t handle,
                                 std::uint32_t length, std::string& buffer) = 0;
};

}  // namespace removecb
