#include "host/host_registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/ansi.h"
#include "host/atomic_replace.h"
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
std::optional<std::string> ReadDatabase(const std::filesystem::path& file) {
  // A link is not followed: the database is this file or nothing.
  UniqueFd fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return text;
    if (n < 0 && errno != EINTR) return std::nullopt;
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

HostRegistry::HostRegistry(const MachineConfig& config) : file_(config.registryFile()) { load(); }

void HostRegistry::load() {
  std::optional<std::string> text = ReadDatabase(file_);
  if (!text) {
    unreadable_ = true;
    return;
  }
  if (text->empty()) return;
  auto keys = ParseRegedit(*text);
  if (!keys) {
    unreadable_ = true;
    return;
  }
  keys_ = std::move(*keys);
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
  return std::any_of(keys_.begin(), keys_.end(), [&](const RegeditKey& k) { return IsSameOrBelow(k.name, name); });
}

RegeditKey* HostRegistry::find(std::string_view name) {
  for (RegeditKey& key : keys_)
    if (AnsiEqualNoCase(key.name, name)) return &key;
  return nullptr;
}

void HostRegistry::create(const std::string& name) {
  if (AnsiEqualNoCase(name, kRootName) || find(name)) return;
  const std::string parent(Parent(name));
  create(parent);
  // A new key goes after its parent's last subkey, so that the file stays
  // in the order of the tree.
  auto last = std::find_if(keys_.rbegin(), keys_.rend(), [&](const RegeditKey& k) { return IsSameOrBelow(k.name, parent); });
  auto at = last == keys_.rend() || AnsiEqualNoCase(parent, kRootName) ? keys_.end() : last.base();
  keys_.insert(at, RegeditKey{name, std::nullopt, {}});
}

long HostRegistry::commit(std::vector<RegeditKey> before) {
  const std::string hostName = file_.filename();
  UniqueFd directory(open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  HostEntry existing{hostName, hostName, {}};
  const bool present = directory.valid() &&
                       fstatat(directory.get(), hostName.c_str(), &existing.status, AT_SYMLINK_NOFOLLOW) == 0;
  // A read-only database is refused, as a read-only file of the drives is.
  const bool writable = directory.valid() && (!present || (S_ISREG(existing.status.st_mode) &&
                                                           (existing.status.st_mode & S_IWUSR)));
  if (!writable || ReplaceFile(directory.get(), hostName, present ? &existing : nullptr, FormatRegedit(keys_))) {
    keys_ = std::move(before);
    return kRegCantWrite;
  }
  return kRegSuccess;
}

long HostRegistry::openKey(RegKey key, std::string_view subKey, RegKey& result) {
  result = 0;
  if (unreadable_) return kRegBadDb;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (!exists(name)) return kRegBadKey;
  result = nextHandle_++;
  handles_[result] = name;
  return kRegSuccess;
}

long HostRegistry::queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) {
  if (unreadable_) return kRegBadDb;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (!exists(name)) return kRegBadKey;
  const RegeditKey* found = find(name);
  CopyDefaultValue(found && found->defaultValue ? *found->defaultValue : std::string(), value, length);
  return kRegSuccess;
}

long HostRegistry::setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                               std::uint32_t) {
  if (unreadable_) return kRegBadDb;
  if (type != kRegSz) return kRegCantWrite;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (AnsiEqualNoCase(name, kRootName)) return kRegBadKey;
  std::vector<RegeditKey> before = keys_;
  create(name);
  // The text ends at its first NUL, as the length given is not looked at.
  find(name)->defaultValue = std::string(data.substr(0, data.find('\0')));
  return commit(std::move(before));
}

long HostRegistry::closeKey(RegKey key) {
  if (unreadable_) return kRegBadDb;
  if (key == kClassesRoot) return kRegSuccess;
  return handles_.erase(key) ? kRegSuccess : kRegBadKey;
}

long HostRegistry::deleteKey(RegKey key, std::string_view subKey) {
  if (unreadable_) return kRegBadDb;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (AnsiEqualNoCase(name, kRootName) || !exists(name)) return kRegBadKey;
  std::vector<RegeditKey> before = keys_;
  std::erase_if(keys_, [&](const RegeditKey& k) { return IsSameOrBelow(k.name, name); });
  return commit(std::move(before));
}

}  // namespace removecb
