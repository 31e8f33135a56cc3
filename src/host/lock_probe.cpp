#include "host/lock_probe.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <optional>

namespace removecb {

namespace {

// None when the kernel does not know the probe.
std::optional<bool> WriteLockConflicts(int fd, int command) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (fcntl(fd, command, &probe) != 0) return std::nullopt;
  return probe.l_type != F_UNLCK;
}

}  // namespace

bool LockedByAnotherProcess(int fd) {
  // The open-file-description probe also sees other processes' POSIX locks;
  // older kernels only have F_GETLK.
  auto recordLocked = WriteLockConflicts(fd, F_OFD_GETLK);
  if (!recordLocked) recordLocked = WriteLockConflicts(fd, F_GETLK);
  if (recordLocked.value_or(false)) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  flock(fd, LOCK_UN);
  return false;
}

bool LockForReplacing(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINVAL) return false;
    // An older kernel: a process-wide lock would go with any of its
    // descriptors, so the record locks are only looked at.
    if (WriteLockConflicts(fd, F_GETLK).value_or(false)) return false;
  }
  return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace removecb
