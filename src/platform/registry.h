// The registration database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace removecb {

using RegKey = std::uint32_t;
inline constexpr RegKey kClassesRoot = 1;
inline constexpr std::uint32_t kRegSz = 1;

inline constexpr long kRegSuccess = 0;
inline constexpr long kRegBadDb = 1;
inline constexpr long kRegBadKey = 2;
inline constexpr long kRegCantWrite = 5;

class Registry {
 public:
  virtual ~Registry() = default;
  virtual long openKey(RegKey key, std::string_view subKey, RegKey& result) = 0;
  // The default value of key\subKey, NUL-terminated, into value (at most
  // length bytes); length becomes the bytes written with the NUL.
  virtual long queryValue(RegKey key, std::string_view subKey,
                             std::string& value, long& length) = 0;
  // Sets the default value of key\subKey, creating the key when missing.
  virtual long setValue(RegKey key, std::string_view subKey,
                           std::uint32_t type, std::string_view data,
                           std::uint32_t length) = 0;
  virtual long closeKey(RegKey key) = 0;
  // Deletes key\subKey with its subkeys.
  virtual long deleteKey(RegKey key, std::string_view subKey) = 0;
};

// The path of key\subKey from the path of key ("" for a root key); none when
// subKey holds an empty name (a "\" at either end or two in a row).
std::optional<std::string> SubKeyPath(std::string_view keyPath, std::string_view subKey);

// Hands out a default value as queryValue does: cut to fit length with its
// NUL, and length set to the bytes written (0 when it left no room at all).
void CopyDefaultValue(std::string_view text, std::string& value, long& length);

}  // namespace removecb
