// The registration database of the machine: registry.reg, REGEDIT4 text,
// keys under kClassesRoot matched without regard to letter case.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "host/atomic_replace.h"
#include "host/machine_config.h"
#include "host/regedit_text.h"
#include "platform/registry.h"

namespace removecb {

class HostRegistry final : public Registry {
 public:
  // The file is read at the first call, so a run that never needs the
  // database never touches it.
  explicit HostRegistry(const MachineConfig& config);

  long openKey(RegKey key, std::string_view subKey, RegKey& result) override;
  long queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) override;
  long setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                   std::uint32_t length) override;
  long closeKey(RegKey key) override;
  long deleteKey(RegKey key, std::string_view subKey) override;

 private:
  // False when the database cannot be read: every call then fails.
  bool usable();
  void load();
  // Reads the file again when another program changed it since; false when
  // it holds what was read.
  bool reloadIfChanged();
  // The full name of key\subKey; kRegBadKey for an unknown handle or an
  // empty name along the sub key.
  long resolve(RegKey key, std::string_view subKey, std::string& name) const;
  // A key is there when it, or a key below it, is written in the file.
  bool exists(std::string_view name) const;
  RegeditKey* find(std::string_view name);
  void create(const std::string& name);
  // Makes a change to the keys and writes them back; on failure the keys are
  // those before it.
  long change(const std::function<long()>& apply);
  bool write();

  std::filesystem::path file_;
  bool loaded_ = false;
  bool unreadable_ = false;  // never written back, every call fails
  RegeditText db_;
  std::optional<ContentStamp> asRead_;  // none: there was no file
  std::map<RegKey, std::string> handles_;
  RegKey nextHandle_ = 0x100;
};

}  // namespace removecb
