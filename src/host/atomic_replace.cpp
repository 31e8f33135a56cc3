#include "host/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "host/dos_attributes.h"
#include "host/host_errors.h"
#include "host/unique_fd.h"

namespace removecb {

namespace {

// A hidden name beside the target that no other file holds.
UniqueFd CreateTemporary(int directory, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char text[32];
    std::snprintf(text, sizeof text, ".removecb-%08x.tmp", static_cast<unsigned>(random()));
    UniqueFd fd(openat(directory, text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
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

// What the replaced file carried goes over to the new one, or the
// replacement fails: a rewrite never loses an owner, a permission or an
// attribute.
Err TakeOverMetadata(int directory, const HostEntry& existing, int file) {
  struct stat made {};
  if (fstat(file, &made) != 0) return ErrorFromErrno(errno);
  if ((made.st_uid != existing.status.st_uid || made.st_gid != existing.status.st_gid) &&
      fchown(file, existing.status.st_uid, existing.status.st_gid) != 0)
    return ErrorFromErrno(errno);
  // A file system with one mode for all (FAT) refuses the change it needs not.
  if ((made.st_mode & 07777) != (existing.status.st_mode & 07777) &&
      fchmod(file, existing.status.st_mode & 07777) != 0)
    return ErrorFromErrno(errno);
  UniqueFd old = OpenEntryPath(directory, existing);
  if (!old.valid()) return kFileNotFound;
  return CopyExtendedAttributes(old.get(), file);
}

Err Fill(int directory, const HostEntry* existing, int file, std::string_view content) {
  if (Err e = WriteFully(file, content)) return e;
  if (existing) {
    if (Err e = TakeOverMetadata(directory, *existing, file)) return e;
  }
  if (fsync(file) != 0) return ErrorFromErrno(errno);
  return kNoError;
}

Err RenameIntoPlace(int directory, const std::string& from, const std::string& to, bool replace) {
  int result = replace ? renameat(directory, from.c_str(), directory, to.c_str())
                       : renameat2(directory, from.c_str(), directory, to.c_str(), RENAME_NOREPLACE);
  if (result != 0) return ErrorFromErrno(errno);
  return kNoError;
}

}  // namespace

Err ReplaceFile(int directory, const std::string& hostName, const HostEntry* existing,
                std::string_view content) {
  std::string temporary;
  UniqueFd file = CreateTemporary(directory, temporary);
  if (!file.valid()) return ErrorFromErrno(errno);
  Err e = Fill(directory, existing, file.get(), content);
  file.reset();
  if (!e) e = RenameIntoPlace(directory, temporary, hostName, existing != nullptr);
  if (e) {
    unlinkat(directory, temporary.c_str(), 0);
    return e;
  }
  fsync(directory);  // the rename itself survives a crash
  return kNoError;
}

}  // namespace removecb
