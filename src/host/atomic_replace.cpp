#include "host/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "host/dos_attributes.h"
#include "host/host_errors.h"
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

void TakeOverMetadata(int directory, const HostEntry& existing, int file) {
  // Owner and group can only change as root; elsewhere they are ours already.
  if (existing.status.st_uid != geteuid() || existing.status.st_gid != getegid())
    (void)fchown(file, existing.status.st_uid, existing.status.st_gid);
  (void)fchmod(file, existing.status.st_mode & 07777);
  UniqueFd old = OpenEntryPath(directory, existing);
  if (!old.valid()) return;
  CopyExtendedAttributes(old.get(), file);
}

Err Fill(int directory, const HostEntry* existing, int file, std::string_view content) {
  if (Err e = WriteFully(file, content)) return e;
  if (existing) TakeOverMetadata(directory, *existing, file);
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
  RemoveStaleTemporaries(directory);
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
