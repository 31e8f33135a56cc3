#include "host/dos_attributes.h"

#include <fcntl.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/host_errors.h"
#include "platform/file_system.h"

namespace removecb {

namespace {

constexpr const char* kXattr = "user.DOSATTRIB";
constexpr unsigned kKeptInXattr = kAttrHidden | kAttrSystem | kAttrArchive;


// An attribute's whole value; none (errno set) when it cannot be read.
std::optional<std::string> ReadXattr(const std::string& path, const char* name) {
  for (;;) {
    ssize_t length = getxattr(path.c_str(), name, nullptr, 0);
    if (length < 0) return std::nullopt;
    std::string value(static_cast<size_t>(length), '\0');
    length = getxattr(path.c_str(), name, value.data(), value.size());
    if (length >= 0) return value.substr(0, static_cast<size_t>(length));
    if (errno != ERANGE) return std::nullopt;  // grown since: read it again
  }
}

// The stored value as it stands.
std::optional<std::string> ReadDosAttrib(int entry) { return ReadXattr(ProcPath(entry), kXattr); }

// Samba writes the hex text, a NUL and a binary record; Wine the text alone.
unsigned ParseDosAttrib(const std::string& value) {
  std::string text = value.substr(0, value.find('\0'));
  const char* digits = text.c_str();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) digits += 2;
  char* end = nullptr;
  unsigned long bits = std::strtoul(digits, &end, 16);
  if (end == digits || *end != '\0') return 0;
  return static_cast<unsigned>(bits) & kKeptInXattr;
}

unsigned PermissionAttributes(const struct stat& status) {
  unsigned attributes = S_ISDIR(status.st_mode) ? kAttrDirectory : kAttrNormal;
  if (!(status.st_mode & S_IWUSR)) attributes |= kAttrReadOnly;
  return attributes;
}

// Hidden, system and archive into the extended attribute; none of them
// removes it.
Err WriteKeptAttributes(const std::string& path, unsigned kept) {
  if (kept) {
    char text[16];
    int n = std::snprintf(text, sizeof text, "0x%x", kept);
    if (setxattr(path.c_str(), kXattr, text, static_cast<size_t>(n), 0) != 0)
      return errno == ENOTSUP ? kPathFileAccessError : ErrorFromErrno(errno);
  } else if (removexattr(path.c_str(), kXattr) != 0 && errno != ENODATA && errno != ENOTSUP) {
    return ErrorFromErrno(errno);
  }
  return kNoError;
}

}  // namespace

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

UniqueFd OpenEntryPath(int directory, const HostEntry& entry) {
  UniqueFd fd(openat(directory, entry.hostName.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat now {};
  if (!fd.valid() || fstat(fd.get(), &now) != 0 || (!S_ISREG(now.st_mode) && !S_ISDIR(now.st_mode)))
    return UniqueFd();
  return fd;
}

Err CopyExtendedAttributes(int entry, int file) {
  std::string path = ProcPath(entry);
  ssize_t size = listxattr(path.c_str(), nullptr, 0);
  std::string names(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  size = names.empty() ? size : listxattr(path.c_str(), names.data(), names.size());
  if (size < 0) return errno == ENOTSUP ? kNoError : ErrorFromErrno(errno);
  names.resize(static_cast<size_t>(size));
  for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    std::optional<std::string> value = ReadXattr(path, name);
    if (!value) {
      if (errno == ENODATA) continue;  // gone since the listing
      return ErrorFromErrno(errno);
    }
    if (fsetxattr(file, name, value->data(), value->size(), 0) == 0) continue;
    const int error = errno;
    if (ReadXattr(ProcPath(file), name) != value) return ErrorFromErrno(error);
  }
  return kNoError;
}

unsigned ReadAttributes(int entry, const struct stat& status) {
  unsigned attributes = PermissionAttributes(status);
  if (auto value = ReadDosAttrib(entry)) attributes |= ParseDosAttrib(*value);
  return attributes;
}

unsigned EntryAttributes(int directory, const HostEntry& entry) {
  UniqueFd fd = OpenEntryPath(directory, entry);
  if (!fd.valid()) return PermissionAttributes(entry.status);
  return ReadAttributes(fd.get(), entry.status);
}

Err WriteAttributes(int entry, const struct stat& status, unsigned attributes) {
  std::string path = ProcPath(entry);
  mode_t mode = status.st_mode & 07777;
  mode_t wanted = (attributes & kAttrReadOnly) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
  // Only a writer may change a user extended attribute, its owner too: a
  // read-only entry is opened up for the change, then takes its final mode,
  // or its old one when the change failed.
  mode_t during = mode | S_IWUSR;
  if (during != mode && chmod(path.c_str(), during) != 0) return ErrorFromErrno(errno);
  Err e = WriteKeptAttributes(path, attributes & kKeptInXattr);
  mode_t after = e ? mode : wanted;
  if (after != during && chmod(path.c_str(), after) != 0 && !e) e = ErrorFromErrno(errno);
  return e;
}

}  // namespace removecb
