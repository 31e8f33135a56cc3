// Keeps the registration database in the undo archive before each change of
// it, and tells the archive when the change is made.
#pragma once

#include <functional>

#include "platform/journal.h"
#include "wrappers/registry_wrapper.h"
#include "wrappers/undo_archive.h"

namespace removecb {

class KeepingRegistry final : public RegistryWrapper {
 public:
  KeepingRegistry(Registry& target, UndoArchive& archive, Journal& journal)
      : RegistryWrapper(target), archive_(archive), journal_(journal) {}

  long setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                std::uint32_t length) override;
  long deleteKey(RegKey key, std::string_view subKey) override;

 private:
  // Runs the change when the archive holds the database; the database's
  // error that nothing was written otherwise.
  long kept(const char* op, std::string_view subKey, const std::function<long()>& change);

  UndoArchive& archive_;
  Journal& journal_;
};

}  // namespace removecb
