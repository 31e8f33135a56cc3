#include "host/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <random>

#include "host/dos_attributes.h"
#include "host/host_errors.h"
#include "host/lock_probe.h"
#include "host/stale_temporaries.h"
#include "host/unique_fd.h"

namespace removecb {

namespace {

// A hidden name beside the target that no other file holds.
UniqueFd CreateTemporary(int directory, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string text = TemporaryName(static_cast<unsigned>(random()));
    UniqueFd fd(openat(directory, text.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.valid() || errno != EEXIST) {
      name = text;
      return fd;
    }
  }
  errno = EEXIST;
  return UniqueFd();
}

Err WriteFully(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return kNoError;
}

// Copies what is left of from into to: in the kernel, or through a buffer
// where the two file systems or the kernel cannot do it there.
Err CopyFully(int from, int to) {
  for (;;) {
    ssize_t n = copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
    if (n > 0) continue;
    if (n == 0) return kNoError;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return ErrorFromErrno(errno);
    break;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorFromErrno(errno);
    if (n == 0) return kNoError;
    if (Err e = WriteFully(to, std::string_view(buffer, static_cast<size_t>(n)))) return e;
  }
}

// What the replaced file carries now goes over to the new one, or the
// replacement fails: a rewrite never loses an owner, a permission or an
// attribute.
Err TakeOverMetadata(int old, int file) {
  struct stat was {}, made {};
  if (fstat(old, &was) != 0 || fstat(file, &made) != 0) return ErrorFromErrno(errno);
  if ((made.st_uid != was.st_uid || made.st_gid != was.st_gid) && fchown(file, was.st_uid, was.st_gid) != 0)
    return ErrorFromErrno(errno);
  // A file system with one mode for all (FAT) refuses the change it needs not.
  if ((made.st_mode & 07777) != (was.st_mode & 07777) && fchmod(file, was.st_mode & 07777) != 0)
    return ErrorFromErrno(errno);
  return CopyExtendedAttributes(old, file);
}

using Writer = std::function<Err(int file)>;

Err Fill(int old, int file, const Writer& write) {
  if (Err e = write(file)) return e;
  if (old >= 0) {
    if (Err e = TakeOverMetadata(old, file)) return e;
  }
  if (fsync(file) != 0) return ErrorFromErrno(errno);
  return kNoError;
}

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The target opened for writing and locked as another program changing it
// would lock it; 70 when another holds it, or when the name no longer holds
// the file that was looked at.
Err OpenAndLock(int directory, const HostEntry& existing, UniqueFd& target) {
  target = UniqueFd(openat(directory, existing.hostName.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!target.valid()) return ErrorFromErrno(errno);
  struct stat now {};
  if (fstat(target.get(), &now) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(now.st_mode) || !SameInode(now, existing.status)) return kPermissionDenied;
  if (!LockForReplacing(target.get())) return kPermissionDenied;
  return kNoError;
}

std::optional<std::string> ReadFrom(int fd) {
  std::string content;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n == 0) return content;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    content.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

// Just before the rename: the name still holds the locked file, and that
// file what it held when it was read.
Err StillAsRead(int directory, const std::string& hostName, int target, const std::optional<ContentStamp>& asRead) {
  struct stat named {}, locked {};
  if (fstatat(directory, hostName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || fstat(target, &locked) != 0 ||
      !SameInode(named, locked))
    return kPermissionDenied;
  if (!asRead) return kNoError;
  const std::optional<std::string> now = ReadFrom(target);
  if (!now) return ErrorFromErrno(errno);
  return ContentStamp::Of(*now) == *asRead ? kNoError : kPermissionDenied;
}

Err RenameIntoPlace(int directory, const std::string& from, const std::string& to, bool replace) {
  int result = replace ? renameat(directory, from.c_str(), directory, to.c_str())
                       : renameat2(directory, from.c_str(), directory, to.c_str(), RENAME_NOREPLACE);
  if (result != 0) return ErrorFromErrno(errno);
  return kNoError;
}

Err Replace(int directory, const std::string& hostName, const HostEntry* existing, const Writer& write,
            const std::optional<ContentStamp>& asRead) {
  RemoveStaleTemporaries(directory);
  // The lock is held from here to the rename: a program that locks the file
  // to change it waits, or is refused, meanwhile.
  UniqueFd target;
  if (existing) {
    if (Err e = OpenAndLock(directory, *existing, target)) return e;
  }
  std::string temporary;
  UniqueFd file = CreateTemporary(directory, temporary);
  if (!file.valid()) return ErrorFromErrno(errno);
  Err e = Fill(target.get(), file.get(), write);
  file.reset();
  if (!e && existing) e = StillAsRead(directory, hostName, target.get(), asRead);
  if (!e) e = RenameIntoPlace(directory, temporary, hostName, existing != nullptr);
  if (e) {
    unlinkat(directory, temporary.c_str(), 0);
    return e;
  }
  fsync(directory);  // the rename itself survives a crash
  return kNoError;
}

}  // namespace

ContentStamp ContentStamp::Of(std::string_view content) {
  return ContentStamp{content.size(), std::hash<std::string_view>()(content)};
}

Err ReplaceFile(int directory, const std::string& hostName, const HostEntry* existing, std::string_view content,
                const std::optional<ContentStamp>& asRead) {
  return Replace(directory, hostName, existing, [&](int file) { return WriteFully(file, content); }, asRead);
}

Err ReplaceFileFrom(int directory, const std::string& hostName, const HostEntry* existing, int source,
                    const std::optional<ContentStamp>& asRead) {
  return Replace(directory, hostName, existing, [&](int file) { return CopyFully(source, file); }, asRead);
}

}  // namespace removecb
