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

  long RegOpenKey(HKEY key, std::string_view subKey, HKEY& result) override;
  long RegSetValue(HKEY key, std::string_view subKey, std::uint32_t type, std::string_view data,
                   std::uint32_t length) override;
  long RegCloseKey(HKEY key) override;
  long RegDeleteKey(HKEY key, std::string_view subKey) override;

 private:
  std::string fullName(HKEY key, std::string_view subKey) const;
  long reported(long result, const char* op, HKEY key, std::string_view subKey);

  Journal& journal_;
  std::map<HKEY, std::string> opened_;  // handles of opened keys and their names
};

}  // namespace removecb
