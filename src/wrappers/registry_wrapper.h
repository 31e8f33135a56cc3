// Forwards every registration-database call to another one, so that a
// decorator overrides only the calls it changes.
#pragma once

#include "platform/registry.h"

namespace removecb {

// Holds the wrapped registry by reference and does not own it, so the target must outlive the
// wrapper. Results and out-parameters come back as the target leaves them. An override can still
// forward through the base method; target() reaches the wrapped registry directly, past any
// override.
class RegistryWrapper : public Registry {
 public:
  explicit RegistryWrapper(Registry& target) : target_(target) {}
  Registry& target() { return target_; }

  long openKey(RegKey key, std::string_view subKey, RegKey& result) override {
    return target_.openKey(key, subKey, result);
  }
  long queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) override {
    return target_.queryValue(key, subKey, value, length);
  }
  long setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                   std::uint32_t length) override {
    return target_.setValue(key, subKey, type, data, length);
  }
  long closeKey(RegKey key) override { return target_.closeKey(key); }
  long deleteKey(RegKey key, std::string_view subKey) override { return target_.deleteKey(key, subKey); }

 private:
  Registry& target_;
};

}  // namespace removecb
