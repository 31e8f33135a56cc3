// The registration database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace removecb {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 1;
inline constexpr std::uint32_t REG_SZ = 1;

inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_BADDB = 1;
inline constexpr long ERROR_BADKEY = 2;
inline constexpr long ERROR_CANTWRITE = 5;

class Registry {
 public:
  virtual ~Registry() = default;
  virtual long RegOpenKey(HKEY key, std::string_view subKey, HKEY& result) = 0;
  // The default value of key\subKey, NUL-terminated, into value (at most
  // length bytes); length becomes the bytes written with the NUL.
  virtual long RegQueryValue(HKEY key, std::string_view subKey,
                             std::string& value, long& length) = 0;
  // Sets the default value of key\subKey, creating the key when missing.
  virtual long RegSetValue(HKEY key, std::string_view subKey,
                           std::uint32_t type, std::string_view data,
                           std::uint32_t length) = 0;
  virtual long RegCloseKey(HKEY key) = 0;
  // Deletes key\subKey with its subkeys.
  virtual long RegDeleteKey(HKEY key, std::string_view subKey) = 0;
};

}  // namespace removecb
