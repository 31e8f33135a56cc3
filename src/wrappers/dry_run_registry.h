// The registration database of a run that changes nothing: the values set
// and the keys deleted stay in memory over the target, and every later call
// sees them. Handles are the overlay's own, each naming a key by its path.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "wrappers/registry_wrapper.h"

namespace removecb {

class DryRunRegistry final : public RegistryWrapper {
 public:
  explicit DryRunRegistry(Registry& target) : RegistryWrapper(target) {}

  long openKey(RegKey key, std::string_view subKey, RegKey& result) override;
  long queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) override;
  long setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                std::uint32_t length) override;
  long closeKey(RegKey key) override;
  long deleteKey(RegKey key, std::string_view subKey) override;

 private:
  // The path of key\subKey below kClassesRoot, "" for the root itself.
  long resolve(RegKey key, std::string_view subKey, std::string& path) const;
  // Whether the key is there now; the target's error when it cannot say.
  long exists(const std::string& path, bool& there);
  bool holdsSetBelow(const std::string& key) const;
  // The path, or a key above it, was deleted here.
  bool deletedHere(const std::string& key) const;

  // Keys by their upper-case paths.
  std::map<std::string, std::string> values_;  // set here, with their default values
  std::vector<std::string> deleted_;
  std::map<RegKey, std::string> handles_;
  RegKey nextHandle_ = 0x100;
};

}  // namespace removecb
