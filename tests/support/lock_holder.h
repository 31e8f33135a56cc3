// A child process that holds a lock on a host file until it is told to go:
// the file is in use, as another program's open file is on Windows.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace removecb::test {

class LockHolder {
 public:
  enum Kind { kFlock, kFcntl };
  LockHolder(const std::filesystem::path& file, Kind kind) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      int fd = open(file.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      bool locked = kind == kFlock ? flock(fd, LOCK_EX) == 0 : fcntl(fd, F_SETLK, &lock) == 0;
      char c = locked ? 'y' : 'n';
      if (write(ready[1], &c, 1) != 1) _exit(1);
      (void)read(release[0], &c, 1);
      _exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char c = 0;
    locked_ = read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
  }
  ~LockHolder() { letGo(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool locked() const { return locked_; }
  void letGo() {
    if (pid_ <= 0) return;
    ::close(release_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

}  // namespace removecb::test
