// Reports each change of the registration database to the journal, with the
// key's full name.
#pragma once

#include <map>
#include <string>

#include "platform/journal.h"
#include "wrappers/registry_wrapper.h"

namespace removecb {

class ObservedRegistry final : public RegistryWrapper {
 public:
  ObservedRegistry(Registry& target, Journal& journal) : RegistryWrapper(target), journal_(journal) {}

  long openKey(RegKey key, std::string_view subKey, RegKey& result) override;
  long setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                   std::uint32_t length) override;
  long closeKey(RegKey key) override;
  long deleteKey(RegKey key, std::string_view subKey) override;

 private:
  std::string fullName(RegKey key, std::string_view subKey) const;
  long reported(long result, const char* op, RegKey key, std::string_view subKey);

  Journal& journal_;
  std::map<RegKey, std::string> opened_;  // handles of opened keys and their names
};

}  // namespace removecb
