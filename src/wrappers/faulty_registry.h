// Injected faults in the registration database: a failing call answers as a
// database that cannot be read or written would.
#pragma once

#include "wrappers/fault_plan.h"
#include "wrappers/registry_wrapper.h"

namespace removecb {

// Turns a fault into one of the database's own status codes, so the error written in the rule does
// not reach the caller. Rules see the sub key only: a call on an open handle with an empty sub key
// matches just the rules that have no path.
class FaultyRegistry final : public RegistryWrapper {
 public:
  FaultyRegistry(Registry& target, FaultPlan& plan) : RegistryWrapper(target), plan_(plan) {}

  long openKey(RegKey key, std::string_view subKey, RegKey& result) override {
    if (plan_.fault("openKey", subKey)) {
      // Clears the handle so that a caller who ignores the status does not go on with an old one.
      result = 0;
      return kRegBadKey;
    }
    return RegistryWrapper::openKey(key, subKey, result);
  }
  long queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) override {
    // value and length stay as the caller passed them.
    if (plan_.fault("queryValue", subKey)) return kRegBadKey;
    return RegistryWrapper::queryValue(key, subKey, value, length);
  }
  long setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                std::uint32_t length) override {
    if (plan_.fault("setValue", subKey)) return kRegCantWrite;
    return RegistryWrapper::setValue(key, subKey, type, data, length);
  }
  long closeKey(RegKey key) override {
    // After a fault the key is still open in the target.
    if (plan_.fault("closeKey", {})) return kRegBadKey;
    return RegistryWrapper::closeKey(key);
  }
  long deleteKey(RegKey key, std::string_view subKey) override {
    // Reported as a failed write, so it differs from the answer for a key that is not there.
    if (plan_.fault("deleteKey", subKey)) return kRegCantWrite;
    return RegistryWrapper::deleteKey(key, subKey);
  }

 private:
  FaultPlan& plan_;
};

}  // namespace removecb
