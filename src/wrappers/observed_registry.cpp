/*
 * Remembers the name behind an opened handle so that a later change, which brings only a handle
 * and a subkey, can be reported by full name. Names build on each other: a key opened below an
 * opened key extends its parent's name.
 */
#include "wrappers/observed_registry.h"

namespace removecb {

std::string ObservedRegistry::fullName(RegKey key, std::string_view subKey) const {
  auto it = opened_.find(key);
  std::string name = it != opened_.end()           ? it->second
                     : key == kClassesRoot ? std::string("HKEY_CLASSES_ROOT")
                                                : "key " + std::to_string(key);
  // A leading backslash is dropped so that the join has just one: the classes root with "\.txt"
  // gives "HKEY_CLASSES_ROOT\.txt".
  if (subKey.starts_with('\\')) subKey.remove_prefix(1);
  if (!subKey.empty()) name += "\\" + std::string(subKey);
  return name;
}

long ObservedRegistry::reported(long result, const char* op, RegKey key, std::string_view subKey) {
  if (result == kRegSuccess)
    journal_.record(Event{"change", {}}.add("op", std::string(op)).add("key", fullName(key, subKey)));
  return result;
}

long ObservedRegistry::openKey(RegKey key, std::string_view subKey, RegKey& result) {
  long status = RegistryWrapper::openKey(key, subKey, result);
  // Assignment replaces a name left from an earlier use of the same handle value.
  if (status == kRegSuccess) opened_[result] = fullName(key, subKey);
  return status;
}

long ObservedRegistry::setValue(RegKey key, std::string_view subKey, std::uint32_t type,
                                   std::string_view data, std::uint32_t length) {
  return reported(RegistryWrapper::setValue(key, subKey, type, data, length), "reg-set", key, subKey);
}

long ObservedRegistry::closeKey(RegKey key) {
  long status = RegistryWrapper::closeKey(key);
  // Forgotten only once the close succeeds; after a failed close the handle keeps its name.
  if (status == kRegSuccess) opened_.erase(key);
  return status;
}

long ObservedRegistry::deleteKey(RegKey key, std::string_view subKey) {
  return reported(RegistryWrapper::deleteKey(key, subKey), "reg-delete", key, subKey);
}

}  // namespace removecb
