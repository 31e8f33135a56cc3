#include "host/host_registry.h"

#include <algorithm>

#include "common/ansi.h"
#include "host/regedit_text.h"

namespace removecb {

namespace {

constexpr std::string_view kRootName = "HKEY_CLASSES_ROOT";

// True when name is parent itself or a key below it.
bool IsSameOrBelow(std::string_view name, std::string_view parent) {
  if (name.size() > parent.size() && name[parent.size()] != '\\') return false;
  return name.size() >= parent.size() && AnsiEqualNoCase(name.substr(0, parent.size()), parent);
}

std::string FullName(std::string_view name) {
  return name.empty() ? std::string(kRootName) : std::string(kRootName) + "\\" + std::string(name);
}

class RegeditKeys final : public RegistryKeys {
 public:
  explicit RegeditKeys(RegeditText db) : db_(std::move(db)) {}

  std::string text() const override { return FormatRegedit(db_); }

  bool exists(std::string_view name) const override {
    const std::string full = FullName(name);
    return name.empty() ||
           std::any_of(db_.keys.begin(), db_.keys.end(), [&](const RegeditKey& k) { return IsSameOrBelow(k.name, full); });
  }

  std::optional<std::string> defaultValue(std::string_view name) const override {
    const RegeditKey* found = find(FullName(name));
    return found && found->defaultValue ? *found->defaultValue : std::string();
  }

  bool setDefaultValue(std::string_view name, std::string_view value) override {
    const std::string full = FullName(name);
    create(full);
    SetDefaultValue(*find(full), std::string(value), db_.lineBreak);
    return true;
  }

  void remove(std::string_view name) override {
    const std::string full = FullName(name);
    auto& keys = db_.keys;
    auto first = std::find_if(keys.begin(), keys.end(), [&](const RegeditKey& k) { return IsSameOrBelow(k.name, full); });
    const auto at = first - keys.begin();
    std::erase_if(keys, [&](const RegeditKey& k) { return IsSameOrBelow(k.name, full); });
    // A key that was there only as the path to this one stays, now written.
    const std::string_view parent = ParentKey(name);
    if (!exists(parent)) keys.insert(keys.begin() + at, NewRegeditKey(FullName(parent), db_.lineBreak));
  }

 private:
  // Of a key written twice, the one whose value an import keeps: the last
  // with a value, else the first.
  const RegeditKey* find(std::string_view full) const {
    const RegeditKey* found = nullptr;
    for (const RegeditKey& key : db_.keys) {
      if (!AnsiEqualNoCase(key.name, full)) continue;
      if (!found || key.valueLine) found = &key;
    }
    return found;
  }
  RegeditKey* find(std::string_view full) { return const_cast<RegeditKey*>(std::as_const(*this).find(full)); }

  void create(const std::string& full) {
    if (AnsiEqualNoCase(full, kRootName) || find(full)) return;
    const std::string parent = full.substr(0, full.rfind('\\'));
    create(parent);
    // A new key goes after its parent's last subkey, so that the file stays
    // in the order of the tree.
    auto& keys = db_.keys;
    auto last = std::find_if(keys.rbegin(), keys.rend(), [&](const RegeditKey& k) { return IsSameOrBelow(k.name, parent); });
    auto at = last == keys.rend() || AnsiEqualNoCase(parent, kRootName) ? keys.end() : last.base();
    keys.insert(at, NewRegeditKey(full, db_.lineBreak));
  }

  RegeditText db_;
};

std::unique_ptr<RegistryKeys> ParseRegeditKeys(std::string_view text) {
  std::optional<RegeditText> parsed = ParseRegedit(text);
  if (!parsed) return nullptr;
  return std::make_unique<RegeditKeys>(std::move(*parsed));
}

}  // namespace

HostRegistry::HostRegistry(const MachineConfig& config) : TextFileRegistry(config.registryFile(), ParseRegeditKeys) {}

}  // namespace removecb
