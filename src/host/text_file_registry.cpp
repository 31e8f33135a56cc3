#include "host/text_file_registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/regular_file.h"
#include "platform/changed_since.h"
#include "host/unique_fd.h"

namespace removecb {

namespace {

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

std::string_view ParentKey(std::string_view name) {
  const std::size_t slash = name.rfind('\\');
  return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
}

TextFileRegistry::TextFileRegistry(std::filesystem::path file, ParseRegistryKeys parse)
    : file_(std::move(file)), parse_(std::move(parse)) {}

bool TextFileRegistry::usable() {
  if (!loaded_) load();
  return keys_ != nullptr;
}

void TextFileRegistry::load() {
  loaded_ = true;
  const std::optional<std::string> text = ReadDatabase(file_);
  keys_ = text ? parse_(*text) : nullptr;
  asRead_ = text && !text->empty() ? std::optional(ContentStamp::Of(*text)) : std::nullopt;
}

long TextFileRegistry::resolve(RegKey key, std::string_view subKey, std::string& name) const {
  std::string_view base;
  if (key != kClassesRoot) {
    auto handle = handles_.find(key);
    if (handle == handles_.end()) return kRegBadKey;
    base = handle->second;
  }
  auto path = SubKeyPath(base, subKey);
  if (!path) return kRegBadKey;
  name = std::move(*path);
  return kRegSuccess;
}

bool TextFileRegistry::write() {
  const std::string hostName = file_.filename();
  UniqueFd directory(open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  HostEntry existing{hostName, hostName, {}};
  const bool present = directory.valid() &&
                       fstatat(directory.get(), hostName.c_str(), &existing.status, AT_SYMLINK_NOFOLLOW) == 0;
  // A read-only database is refused, as a read-only file of the drives is.
  const bool writable = directory.valid() && (!present || (S_ISREG(existing.status.st_mode) &&
                                                           (existing.status.st_mode & S_IWUSR)));
  const std::string text = keys_->text();
  if (!writable || ReplaceFile(directory.get(), hostName, present ? &existing : nullptr, text, asRead_))
    return false;
  asRead_ = ContentStamp::Of(text);
  return true;
}

long TextFileRegistry::change(const std::function<long(bool& changed)>& apply) {
  for (int attempt = 1;; ++attempt) {
    bool changed = true;
    if (long e = apply(changed)) return e;
    if (!changed || write()) return kRegSuccess;
    // The keys always hold what the file held as read: read again, they are
    // those before the change, or another program's since, on which the
    // change is made again.
    const std::optional<ContentStamp> before = asRead_;
    load();
    if (!keys_) return kRegBadDb;
    if (asRead_ == before || attempt == kRewriteAttempts) return kRegCantWrite;
  }
}

long TextFileRegistry::openKey(RegKey key, std::string_view subKey, RegKey& result) {
  result = 0;
  if (!usable()) return kRegBadDb;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (!keys_->exists(name)) return kRegBadKey;
  result = nextHandle_++;
  handles_[result] = name;
  return kRegSuccess;
}

long TextFileRegistry::queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) {
  if (!usable()) return kRegBadDb;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (!keys_->exists(name)) return kRegBadKey;
  const std::optional<std::string> text = keys_->defaultValue(name);
  if (!text) return kRegBadDb;
  CopyDefaultValue(*text, value, length);
  return kRegSuccess;
}

long TextFileRegistry::setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                                std::uint32_t) {
  if (!usable()) return kRegBadDb;
  if (type != kRegSz) return kRegCantWrite;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (name.empty()) return kRegBadKey;
  // The text ends at its first NUL, as the length given is not looked at.
  const std::string_view value = data.substr(0, data.find('\0'));
  return change([&](bool& changed) {
    changed = keys_->setDefaultValue(name, value);
    return kRegSuccess;
  });
}

long TextFileRegistry::closeKey(RegKey key) {
  if (!usable()) return kRegBadDb;
  if (key == kClassesRoot) return kRegSuccess;
  return handles_.erase(key) ? kRegSuccess : kRegBadKey;
}

long TextFileRegistry::deleteKey(RegKey key, std::string_view subKey) {
  if (!usable()) return kRegBadDb;
  std::string name;
  if (long e = resolve(key, subKey, name)) return e;
  if (name.empty()) return kRegBadKey;
  return change([&](bool&) {
    if (!keys_->exists(name)) return kRegBadKey;
    keys_->remove(name);
    return kRegSuccess;
  });
}

}  // namespace removecb
