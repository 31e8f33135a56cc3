// The registration database on Win32: HKEY_CLASSES_ROOT, with a table
// between the seam's key numbers and Win32's handles.
#pragma once

#include <windows.h>

#include <map>

#include "platform/registry.h"

namespace removecb {

class Win32Registry final : public Registry {
 public:
  ~Win32Registry() override;

  long openKey(RegKey key, std::string_view subKey, RegKey& result) override;
  long queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) override;
  long setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                std::uint32_t length) override;
  long closeKey(RegKey key) override;
  // Windows NT refuses to delete a key that has subkeys: then the whole
  // tree goes, as it does on the Windows 95 family.
  long deleteKey(RegKey key, std::string_view subKey) override;

 private:
  // The Win32 handle of a seam key; null for one not open.
  HKEY handleOf(RegKey key) const;

  std::map<RegKey, HKEY> open_;
  RegKey nextKey_ = 0x100;
};

}  // namespace removecb
