#include "host/machine_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace removecb {

namespace {

constexpr const char* kLockName = "removecb.lock";
// A run that ends removes the file it locked; one that starts then locks a
// file no name holds any more, and tries again.
constexpr int kAttempts = 10;

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

MachineLock::~MachineLock() {
  // Removed while still locked: no other run can lock it in between.
  if (fd_.valid()) unlink(file_.c_str());
}

bool MachineLock::acquire(const std::filesystem::path& machineDir, std::string& problem) {
  const std::filesystem::path file = machineDir / kLockName;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    UniqueFd fd(open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    struct stat locked {}, named {};
    if (!fd.valid() || fstat(fd.get(), &locked) != 0) {
      problem = file.string() + ": the lock file cannot be made: " +
                (errno == ELOOP ? std::string("it is a symbolic link") : std::strerror(errno));
      return false;
    }
    if (!S_ISREG(locked.st_mode)) {
      problem = file.string() + ": the lock file is not a regular file";
      return false;
    }
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      problem = errno == EWOULDBLOCK
                    ? "machine directory " + machineDir.string() + " is in use by another removecb (it holds " +
                          file.string() + ")"
                    : file.string() + ": the lock file cannot be locked: " + std::strerror(errno);
      return false;
    }
    if (lstat(file.c_str(), &named) == 0 && SameInode(named, locked)) {
      file_ = file;
      fd_ = std::move(fd);
      return true;
    }
  }
  problem = file.string() + ": the lock file keeps changing";
  return false;
}

}  // namespace removecb
