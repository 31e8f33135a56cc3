#include "host/host_registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "common/ansi.h"
#include "host/atomic_replace.h"
#include "platform/changed_since.h"
#include "host/regular_file.h"
#include "host/unique_fd.h"

namespace removecb {

namespace {

constexpr std::string_view kRootName = "HKEY_CLASSES_ROOT";

// True when name is below parent (not parent itself).
bool IsBelow(std::string_view name, std::string_view parent) {
  return name.size() > parent.size() && name[parent.size()] == '\\' &&
         AnsiEqualNoCase(name.substr(0, parent.size()), parent);
}

bool IsSameOrBelow(std::string_view name, std::string_view parent) {
  return AnsiEqualNoCase(name, parent) || IsBelow(name, parent);
}

std::string_view Parent(std::string_view name) { return name.substr(0, name.rfind('\\')); }

// The whole file, or none when it cannot be read; a missing file is empty.
// A link is not followed and a FIFO never waited on: the database is this
// file or nothing.
std::optional<std::string> ReadDatabase(const std::filesystem::path& file) {
  std::string text;
  switch (ReadRegularFile(file, text)) {
    case RegularFileRead::Read: return text;
    case RegularFileRead::Missing: return std::string();
    default: return std::nullopt;
  }
}

}  // namespace

HostRegistry::HostRegistry(const MachineConfig& config) : file_(config.registryFile()) {}

bool HostRegistry::usable() {
  if (!loaded_) load();
  return !unreadable_;
}

void HostRegistry::load() {
  loaded_ = true;
  std::optional<std::string> text = ReadDatabase(file_);
  std::optional<RegeditText> parsed;
  if (text) parsed = ParseRegedit(*text);
  if (!parsed) {
    unreadable_ = true;
    return;
  }
  db_ = std::move(*parsed);
  asRead_ = text->empty() ? std::nullopt : std::optional(ContentStamp::Of(*text));
}

bool HostRegistry::reloadIfChanged() {
  std::optional<std::string> text = ReadDatabase(file_);
  const std::optional<ContentStamp> now =
      text && !text->empty() ? std::optional(ContentStamp::Of(*text)) : std::nullopt;
  if (text && now == asRead_) return false;
  load();
  return true;
}

long HostRegistry::resolve(RegKey key, std::string_view subKey, std::string& name) const {
  if (key == kClassesRoot) {
    name = kRootName;
  } else {
    auto handle = handles_.find(key);
    if (handle == handles_.end()) return kRegBadKey;
    name = handle->second;
  }
  auto path = SubKeyPath(name, subKey);
  if (!path) return kRegBadKey;
  name = std::move(*path);
  return kRegSuccess;
}

bool HostRegistry::exists(std::string_view name) const {
  if (AnsiEqualNoCase(name, kRootName)) return true;
  return std::any_of(db_.keys.begin(), db_.keys.end(), [&](const RegeditKey& k) { return IsSameOrBelow(k.name, name); });
}

RegeditKey* HostRegistry::find(std::string_view name) {
  // Of a key written twice, the one whose value an import keeps: the last
  // with a value, else the first.
  RegeditKey* found = nullptr;
  for (RegeditKey& key : db_.keys) {
    if (!AnsiEqualNoCase(key.name, name)) continue;
    if (!found || key.valueLine) found = &key;
  }
  return found;
}

void HostRegistry::create(const std::string& name) {
  if (AnsiEqualNoCase(name, kRootName) || find(name)) return;
  const std::string parent(Parent(name));
  create(parent);
  // A new key goes after its parent's last subkey, so that the file stays
  // in the order of the tree.
  auto& keys = db_.keys;
  auto last = std::find_if(keys.rbegin(), keys.rend(), [&](const RegeditKey& k) { return IsSameOrBelow(k.name, parent); });
  auto at = last == keys.rend() || AnsiEqualNoCase(parent, kRootName) ? keys.end() : last.base();
  keys.insert(at, NewRegeditKey(name, db_.lineBreak));
}

bool HostRegistry::write() {
  const std::string hostName = file_.filename();
  UniqueFd directory(open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  HostEntry existing{hostName, hostName, {}};
  const bool present = directory.valid() &&
                       fstatat(directory.get(), hostName.c_str(), &existing.status, AT_SYMLINK_NOFOLLOW) == 0;
  // A read-only database is refused, as a read-only file of the drives is.
  const bool writable = directory.valid() && (!present || (S_ISREG(existing.status.st_mode) &&
                                                           (existing.status.st_mode & S_IWUSR)));
  const std::string text = FormatRegedit(db_);
  if (!writable || ReplaceFile(directory.get(), hostName, present ? &existing : nullptr, text, asRead_))
    return false;
  asRead_ = ContentStamp::Of(text);
  return true;
}

long HostRegistry::change(const std::function<long()>& apply) {
  for (int attempt = 1;; ++attempt) {
    RegeditText before = db_;
    if (long e = apply()) return e;
    if (write()) return kRegSuccess;
    db_ = std::move(before);
    // Changed by another program since it was read: the change is made
    // again on what the file holds now.
    if (attempt == kRewriteAttempts || !reloadIfChanged()) return kRegCantWrite;
    if (unreadable_) return kRegBadDb;
  }
}

long HostRegistry::openKey(RegKey key, std::string_view subKey, RegKey& result) {
  result = 0;
  if (!usable()) return kRegBadDb;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (!exists(name)) return kRegBadKey;
  result = nextHandle_++;
  handles_[result] = name;
  return kRegSuccess;
}

long HostRegistry::queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) {
  if (!usable()) return kRegBadDb;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (!exists(name)) return kRegBadKey;
  const RegeditKey* found = find(name);
  CopyDefaultValue(found && found->defaultValue ? *found->defaultValue : std::string(), value, length);
  return kRegSuccess;
}

long HostRegistry::setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                               std::uint32_t) {
  if (!usable()) return kRegBadDb;
  if (type != kRegSz) return kRegCantWrite;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (AnsiEqualNoCase(name, kRootName)) return kRegBadKey;
  // The text ends at its first NUL, as the length given is not looked at.
  const std::string value(data.substr(0, data.find('\0')));
  return change([&] {
    create(name);
    SetDefaultValue(*find(name), value, db_.lineBreak);
    return kRegSuccess;
  });
}

long HostRegistry::closeKey(RegKey key) {
  if (!usable()) return kRegBadDb;
  if (key == kClassesRoot) return kRegSuccess;
  return handles_.erase(key) ? kRegSuccess : kRegBadKey;
}

long HostRegistry::deleteKey(RegKey key, std::string_view subKey) {
  if (!usable()) return kRegBadDb;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (AnsiEqualNoCase(name, kRootName)) return kRegBadKey;
  return change([&] {
    if (!exists(name)) return kRegBadKey;
    std::erase_if(db_.keys, [&](const RegeditKey& k) { return IsSameOrBelow(k.name, name); });
    return kRegSuccess;
  });
}

}  // namespace removecb
