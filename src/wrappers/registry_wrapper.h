// Forwards every registration-database call to another one, so that a
// decorator overrides only the calls it changes.
#pragma once

#include "platform/registry.h"

namespace removecb {

class RegistryWrapper : public Registry {
 public:
  explicit RegistryWrapper(Registry& target) : target_(target) {}
  Registry& target() { return target_; }

  long RegOpenKey(HKEY key, std::string_view subKey, HKEY& result) override {
    return target_.RegOpenKey(key, subKey, result);
  }
  long RegQueryValue(HKEY key, std::string_view subKey, std::string& value, long& length) override {
    return target_.RegQueryValue(key, subKey, value, length);
  }
  long RegSetValue(HKEY key, std::string_view subKey, std::uint32_t type, std::string_view data,
                   std::uint32_t length) override {
    return target_.RegSetValue(key, subKey, type, data, length);
  }
  long RegCloseKey(HKEY key) override { return target_.RegCloseKey(key); }
  long RegDeleteKey(HKEY key, std::string_view subKey) override { return target_.RegDeleteKey(key, subKey); }

 private:
  Registry& target_;
};

}  // namespace removecb
