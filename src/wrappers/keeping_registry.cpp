/*
 * Brackets a registry change between two archive calls that share one undo record. The record
 * names no single value: it only flags the registry and carries the subkey as detail.
 */
#include "wrappers/keeping_registry.h"

#include "wrappers/keeping_files.h"

namespace removecb {

long KeepingRegistry::kept(const char* op, std::string_view subKey, const std::function<long()>& change) {
  const UndoChange undo{.op = op, .detail = std::string(subKey), .registry = true};
  std::string problem;
  if (!archive_.before(undo, problem)) {
    ReportNotKept(journal_, archive_, subKey, problem);
    // The change has not run at this point, so the caller gets an error with the database
    // untouched.
    return kRegCantWrite;
  }
  const long result = change();
  // Runs even when the change failed. A failure here is only journaled, because the change can no
  // longer be held back, and the caller still gets the change's own result.
  if (!archive_.after(undo, problem)) ReportNotKept(journal_, archive_, subKey, problem);
  return result;
}

long KeepingRegistry::setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                               std::uint32_t length) {
  return kept("reg-set", subKey, [&] { return RegistryWrapper::setValue(key, subKey, type, data, length); });
}

long KeepingRegistry::deleteKey(RegKey key, std::string_view subKey) {
  return kept("reg-delete", subKey, [&] { return RegistryWrapper::deleteKey(key, subKey); });
}

}  // namespace removecb
