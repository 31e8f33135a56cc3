#include "host/wine_registry.h"

#include <algorithm>

#include "host/wine_registry_text.h"

namespace removecb {

namespace {

constexpr std::u16string_view kClasses = u"Software\\Classes";

std::u16string FullName(std::string_view name) {
  std::u16string full(kClasses);
  if (!name.empty()) full += u'\\' + AnsiToWine(name);
  return full;
}

std::u16string_view Parent(std::u16string_view full) { return full.substr(0, full.rfind(u'\\')); }

class WineKeys final : public RegistryKeys {
 public:
  WineKeys(WineRegistryText text, WineRegistry::Now now) : text_(std::move(text)), now_(std::move(now)) {}

  std::string text() const override { return FormatWineRegistry(text_); }

  bool exists(std::string_view name) const override { return name.empty() || present(FullName(name)); }

  std::optional<std::string> defaultValue(std::string_view name) const override {
    const WineRegistryValue* value = FindWineValue(text_, FullName(name), u"");
    if (!value) return std::string();
    if (!value->text || (value->type != kRegSz && value->type != kWineExpandSz)) return std::nullopt;
    return WineToAnsi(*value->text);
  }

  bool setDefaultValue(std::string_view name, std::string_view value) override {
    const std::u16string full = FullName(name), text = AnsiToWine(value);
    const WineRegistryValue* old = FindWineValue(text_, full, u"");
    // Wine leaves a key alone that holds the value already.
    if (old && old->type == kRegSz && old->text == text) return false;
    WineRegistryKey& key = holderOfDefault(full);
    SetWineDefaultValue(key, text);
    StampWineKey(key, now_());
    return true;
  }

  void remove(std::string_view name) override {
    const std::u16string full = FullName(name);
    auto& keys = text_.keys;
    auto first = std::find_if(keys.begin(), keys.end(), [&](const WineRegistryKey& k) { return IsSameOrBelowWine(k.name, full); });
    const auto at = first - keys.begin();
    std::erase_if(keys, [&](const WineRegistryKey& k) { return IsSameOrBelowWine(k.name, full); });
    // A key with neither values nor subkeys left is one Wine writes.
    const std::u16string_view parent = Parent(full);
    if (!present(parent)) keys.insert(keys.begin() + at, NewWineKey(parent, now_()));
    else touch(parent);
  }

 private:
  bool present(std::u16string_view full) const {
    return std::any_of(text_.keys.begin(), text_.keys.end(),
                       [&](const WineRegistryKey& k) { return IsSameOrBelowWine(k.name, full); });
  }

  // A key's changed list of subkeys dates it, when it is written at all: the
  // time that Wine loads is the one of its first writing.
  void touch(std::u16string_view full) {
    auto key = std::find_if(text_.keys.begin(), text_.keys.end(),
                            [&](const WineRegistryKey& k) { return WineNamesEqual(k.name, full); });
    if (key != text_.keys.end()) StampWineKey(*key, now_());
  }

  // Of a key written twice, the writing whose default value loading keeps,
  // else its first; a missing key is made.
  WineRegistryKey& holderOfDefault(std::u16string_view full) {
    WineRegistryKey* found = nullptr;
    for (WineRegistryKey& key : text_.keys) {
      if (!WineNamesEqual(key.name, full)) continue;
      const bool hasDefault =
          std::any_of(key.values.begin(), key.values.end(), [](const WineRegistryValue& v) { return v.name.empty(); });
      if (!found || hasDefault) found = &key;
    }
    return found ? *found : create(full);
  }

  // A new key goes after the last key below the nearest key above it that is
  // there (Wine reads the keys in any order), and dates that one. The keys
  // between them are written by Wine only as the path to it, and so here.
  WineRegistryKey& create(std::u16string_view full) {
    std::u16string_view above = Parent(full);
    while (!present(above) && above.find(u'\\') != std::u16string_view::npos) above = Parent(above);
    auto& keys = text_.keys;
    auto last = std::find_if(keys.rbegin(), keys.rend(), [&](const WineRegistryKey& k) { return IsSameOrBelowWine(k.name, above); });
    touch(above);
    return *keys.insert(last == keys.rend() ? keys.end() : last.base(), NewWineKey(full, now_()));
  }

  WineRegistryText text_;
  WineRegistry::Now now_;
};

}  // namespace

WineRegistry::WineRegistry(const MachineConfig& config, Now now)
    : TextFileRegistry(config.registryFile(), [now = std::move(now)](std::string_view text) -> std::unique_ptr<RegistryKeys> {
        std::optional<WineRegistryText> parsed = ParseWineRegistry(text);
        if (!parsed) return nullptr;
        return std::make_unique<WineKeys>(std::move(*parsed), now);
      }) {}

}  // namespace removecb
