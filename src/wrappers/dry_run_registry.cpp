/*
 * Lays the run's own changes over a registration database that is only read. Each call first turns
 * its key and sub key into one path below the root, and the upper-case form of that path is what
 * values_ and deleted_ are searched by. A value set here outranks a deletion, and a deletion
 * outranks the target, so the target is asked only about paths that neither list settles. Handles
 * given out by openKey stand for paths and mean nothing to the target.
 */
#include "wrappers/dry_run_registry.h"

#include <algorithm>

#include "common/ansi.h"

namespace removecb {

namespace {

// The backslash test keeps "TXTFILE" from counting as below "TXT", while "TXT\SHELL" does.
// Equality is tested first, so the index stays inside key. An empty above is the root, which
// covers every key.
bool IsSameOrBelow(std::string_view key, std::string_view above) {
  return above.empty() || key == above || (key.starts_with(above) && key[above.size()] == '\\');
}

}  // namespace

// path is written only on success and keeps the caller's letter case; the callers upper-case it
// themselves before they search.
long DryRunRegistry::resolve(RegKey key, std::string_view subKey, std::string& path) const {
  std::string base;
  if (key != kClassesRoot) {
    auto handle = handles_.find(key);
    if (handle == handles_.end()) return kRegBadKey;
    base = handle->second;
  }
  auto joined = SubKeyPath(base, subKey);
  if (!joined) return kRegBadKey;
  path = std::move(*joined);
  return kRegSuccess;
}

bool DryRunRegistry::holdsSetBelow(const std::string& key) const {
  return std::any_of(values_.begin(), values_.end(),
                     [&](const auto& value) { return IsSameOrBelow(value.first, key); });
}

bool DryRunRegistry::deletedHere(const std::string& key) const {
  return std::any_of(deleted_.begin(), deleted_.end(),
                     [&](const std::string& gone) { return IsSameOrBelow(key, gone); });
}

// A key set here is there with the keys above it; one deleted here is gone
// with the keys below it, unless something was set below it since.
long DryRunRegistry::exists(const std::string& path, bool& there) {
  const std::string key = ToAnsiUpper(path);
  there = holdsSetBelow(key);
  if (there || deletedHere(key)) return kRegSuccess;
  // The key is opened only to learn whether it is there, so the handle is closed at once. A bad
  // key here means absent, which is an answer and not an error.
  RegKey opened = 0;
  const long status = target().openKey(kClassesRoot, path, opened);
  if (status == kRegBadKey) return kRegSuccess;
  if (status != kRegSuccess) return status;
  target().closeKey(opened);
  there = true;
  return kRegSuccess;
}

long DryRunRegistry::openKey(RegKey key, std::string_view subKey, RegKey& result) {
  result = 0;
  std::string path;
  bool there = false;
  if (long e = resolve(key, subKey, path)) return e;
  if (long e = exists(path, there)) return e;
  if (!there) return kRegBadKey;
  result = nextHandle_++;
  // The handle keeps a path and no state: once the key is deleted it still resolves, and later
  // calls then find the key gone.
  handles_[result] = path;
  return kRegSuccess;
}

long DryRunRegistry::queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) {
  std::string path;
  if (long e = resolve(key, subKey, path)) return e;
  const std::string upper = ToAnsiUpper(path);
  if (auto set = values_.find(upper); set != values_.end()) {
    CopyDefaultValue(set->second, value, length);
    return kRegSuccess;
  }
  // After A is deleted and A\B is set, A is there again only as a parent: it reads as empty text,
  // not as the value the target still holds.
  const bool madeAsParent = holdsSetBelow(upper);
  if (!deletedHere(upper)) {
    const long status = target().queryValue(kClassesRoot, path, value, length);
    if (status != kRegBadKey || !madeAsParent) return status;
  }
  if (!madeAsParent) return kRegBadKey;
  CopyDefaultValue("", value, length);
  return kRegSuccess;
}

// Only text values are kept, and the text ends at its first NUL.
long DryRunRegistry::setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                              std::uint32_t) {
  std::string path;
  bool there = false;
  if (long e = resolve(key, subKey, path)) return e;
  // exists is called for its error alone: a missing key comes into being through its entry in
  // values_.
  if (long e = exists(path, there)) return e;
  if (path.empty()) return kRegBadKey;
  if (type != kRegSz) return kRegCantWrite;
  values_[ToAnsiUpper(path)] = std::string(data.substr(0, data.find('\0')));
  return kRegSuccess;
}

long DryRunRegistry::closeKey(RegKey key) {
  if (handles_.erase(key)) return kRegSuccess;
  return target().closeKey(key);
}

long DryRunRegistry::deleteKey(RegKey key, std::string_view subKey) {
  std::string path;
  bool there = false;
  if (long e = resolve(key, subKey, path)) return e;
  if (long e = exists(path, there)) return e;
  if (path.empty() || !there) return kRegBadKey;
  const std::string upper = ToAnsiUpper(path);
  // Values set at or below the key have to go, since a set value outranks a deletion. The entry
  // added to deleted_ stays even when the key is set again, and so keeps the target's old value
  // and sub keys hidden.
  std::erase_if(values_, [&](const auto& value) { return IsSameOrBelow(value.first, upper); });
  deleted_.push_back(upper);
  return kRegSuccess;
}

}  // namespace removecb
