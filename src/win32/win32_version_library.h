// The version library on Win32: a file's version data in the 16-bit layout
// that the program searches, whichever layout the file holds.
#pragma once

#include "platform/kernel.h"

namespace removecb {

class Win32VersionLibrary final : public VersionLibrary {
 public:
  // A file that is missing or cannot be read raises its error; a file
  // without version data leaves the buffer as it is, with no error, as the
  // 16-bit call's false result raised none.
  Err fileVersionInfo(std::string_view file, std::uint32_t handle, std::uint32_t length,
                      std::string& buffer) override;
};

}  // namespace removecb
