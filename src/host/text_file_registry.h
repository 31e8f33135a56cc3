// A registration database kept in one text file of the machine directory:
// read at the first call, read again when another program changed it, never
// overwritten when it cannot be read (every call then fails), and rewritten
// atomically, each change at once.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/atomic_replace.h"
#include "platform/registry.h"

namespace removecb {

// The keys below kClassesRoot as one file format keeps them. Names are the
// full names below the root (".zip\shell"; "" is the root), ANSI, matched
// without regard to letter case.
class RegistryKeys {
 public:
  virtual ~RegistryKeys() = default;
  // The file's text: as read, but for the keys changed.
  virtual std::string text() const = 0;
  // A key is there when it, or a key below it, is written.
  virtual bool exists(std::string_view name) const = 0;
  // The default value of a key that is there ("" when it has none); none
  // when it is not a text.
  virtual std::optional<std::string> defaultValue(std::string_view name) const = 0;
  // Creates the key when missing; false when it holds that value already.
  virtual bool setDefaultValue(std::string_view name, std::string_view value) = 0;
  // Deletes a key that is there with its subkeys; the key above it stays.
  virtual void remove(std::string_view name) = 0;
};

// The keys of a file's text; null when the text cannot be read back and
// rewritten safely. A missing file is the empty text.
using ParseRegistryKeys = std::function<std::unique_ptr<RegistryKeys>(std::string_view text)>;

class TextFileRegistry : public Registry {
 public:
  long openKey(RegKey key, std::string_view subKey, RegKey& result) override;
  long queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) override;
  long setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                std::uint32_t length) override;
  long closeKey(RegKey key) override;
  long deleteKey(RegKey key, std::string_view subKey) override;

 protected:
  TextFileRegistry(std::filesystem::path file, ParseRegistryKeys parse);

 private:
  // False when the database cannot be read: every call then fails.
  bool usable();
  void load();
  // The name of key\subKey below the root; kRegBadKey for an unknown handle
  // or an empty name along the sub key.
  long resolve(RegKey key, std::string_view subKey, std::string& name) const;
  // Makes a change to the keys and writes them back; on failure the keys are
  // those of the file again. apply sets changed to false when there was
  // nothing to change.
  long change(const std::function<long(bool& changed)>& apply);
  bool write();

  std::filesystem::path file_;
  ParseRegistryKeys parse_;
  bool loaded_ = false;
  std::unique_ptr<RegistryKeys> keys_;  // null: unreadable, never written back
  std::optional<ContentStamp> asRead_;  // none: there was no file
  std::map<RegKey, std::string> handles_;
  RegKey nextHandle_ = 0x100;
};

// Of a key name, the key above it ("" for a key of the root).
std::string_view ParentKey(std::string_view name);

}  // namespace removecb
