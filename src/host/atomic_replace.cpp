#include "host/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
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

void TakeOverMetadata(int directory, const HostEntry& existing, int file) {
  // Owner and group can only change as root; elsewhere they are ours already.
  if (existing.status.st_uid != geteuid() || existing.status.st_gid != getegid())
    (void)fchown(file, existing.status.st_uid, existing.status.st_gid);
  (void)fchmod(file, existing.status.st_mode & 07777);
  UniqueFd old = OpenEntryPath(directory, existing);
  if (!old.valid()) return;
  CopyExtendedAttributes(old.get(), file);
}

using Writer = std::function<Err(int file)>;

Err Fill(int directory, const HostEntry* existing, int file, const Writer& write) {
  if (Err e = write(file)) return e;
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

Err Replace(int directory, const std::string& hostName, const HostEntry* existing, const Writer& write) {
  RemoveStaleTemporaries(directory);
  std::string temporary;
  UniqueFd file = CreateTemporary(directory, temporary);
  if (!file.valid()) return ErrorFromErrno(errno);
  Err e = Fill(directory, existing, file.get(), write);
  file.reset();
  if (!e) e = RenameIntoPlace(directory, temporary, hostName, existing != nullptr);
  if (e) {
    unlinkat(directory, temporary.c_str(), 0);
    return e;
  }
  fsync(directory);  // the rename itself survives a crash
  return kNoError;
}

}  // namespace

Err ReplaceFile(int directory, const std::string& hostName, const HostEntry* existing,
                std::string_view content) {
  return Replace(directory, hostName, existing, [&](int file) { return WriteFully(file, content); });
}

Err ReplaceFileFrom(int directory, const std::string& hostName, const HostEntry* existing, int source) {
  return Replace(directory, hostName, existing, [&](int file) { return CopyFully(source, file); });
}

}  // namespace removecb
