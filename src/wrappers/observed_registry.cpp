#include "wrappers/observed_registry.h"

namespace removecb {

std::string ObservedRegistry::fullName(HKEY key, std::string_view subKey) const {
  auto it = opened_.find(key);
  std::string name = it != opened_.end()           ? it->second
                     : key == HKEY_CLASSES_ROOT ? std::string("HKEY_CLASSES_ROOT")
                                                : "key " + std::to_string(key);
  if (subKey.starts_with('\\')) subKey.remove_prefix(1);
  if (!subKey.empty()) name += "\\" + std::string(subKey);
  return name;
}

long ObservedRegistry::reported(long result, const char* op, HKEY key, std::string_view subKey) {
  if (result == ERROR_SUCCESS)
    journal_.record(Event{"change", {}}.add("op", std::string(op)).add("key", fullName(key, subKey)));
  return result;
}

long ObservedRegistry::RegOpenKey(HKEY key, std::string_view subKey, HKEY& result) {
  long status = RegistryWrapper::RegOpenKey(key, subKey, result);
  if (status == ERROR_SUCCESS) opened_[result] = fullName(key, subKey);
  return status;
}

long ObservedRegistry::RegSetValue(HKEY key, std::string_view subKey, std::uint32_t type,
                                   std::string_view data, std::uint32_t length) {
  return reported(RegistryWrapper::RegSetValue(key, subKey, type, data, length), "reg-set", key, subKey);
}

long ObservedRegistry::RegCloseKey(HKEY key) {
  long status = RegistryWrapper::RegCloseKey(key);
  if (status == ERROR_SUCCESS) opened_.erase(key);
  return status;
}

long ObservedRegistry::RegDeleteKey(HKEY key, std::string_view subKey) {
  return reported(RegistryWrapper::RegDeleteKey(key, subKey), "reg-delete", key, subKey);
}

}  // namespace removecb
