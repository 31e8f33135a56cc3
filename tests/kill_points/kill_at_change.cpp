// Preloaded into a program under test: every call that changes a file
// (creates, writes, renames, removes, or changes its metadata) is counted and
// written down with the full path it changes; the call whose number
// REMOVECB_KILL_AT names is never made, for the process kills itself with
// SIGKILL just before it.
//
//   REMOVECB_KILL_AT=N      kill before the Nth change (none: never)
//   REMOVECB_CHANGE_LOG=F   one line a change: "number op path"
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <string>

namespace {

// Finds the next definition of the name after this library, normally the C library's. A plain call
// would land in the wrapper again and never end. The cast is unchecked, so F must match the real
// signature exactly. Callers keep the result in a static and look it up once.
template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using WriteFn = ssize_t (*)(int, const void*, size_t);
using OpenAtFn = int (*)(int, const char*, int, ...);

// Read once, at the first counted change. An unset variable or a text without a number gives 0,
// which the count never equals because it starts at 1, so the process runs to its end.
long Limit() {
  static const long limit = [] {
    const char* text = getenv("REMOVECB_KILL_AT");
    return text ? atol(text) : 0L;
  }();
  return limit;
}

// Opened on first use and kept for the life of the process. Without a path, or when the open
// fails, the value is negative and changes are counted but not written down.
int LogFd() {
  static const int fd = [] {
    const char* path = getenv("REMOVECB_CHANGE_LOG");
    if (!path) return -1;
    // The real function is needed here: this library's openat would report the log's own creation
    // to Change, which calls LogFd again while the static is still being initialised.
    static const OpenAtFn realOpenAt = Real<OpenAtFn>("openat");
    // O_APPEND keeps the lines of earlier runs and puts each new one at the end; O_CLOEXEC keeps
    // the descriptor out of programs the process starts.
    return realOpenAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }();
  return fd;
}

std::string FdPath(int fd) {
  // AT_FDCWD is a marker and not an open descriptor, so it has no entry under /proc.
  if (fd == AT_FDCWD) {
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? cwd : "?";
  }
  char link[64], target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink(link, target, sizeof target - 1);
  return n < 0 ? "?" : std::string(target, static_cast<size_t>(n));
}

// A descriptor named through /proc (as metadata calls on O_PATH descriptors
// must be) stands for the file it holds.
std::string Resolved(const char* path) {
  // The array size counts the terminating zero, hence the minus one in both places below: 14
  // characters are compared, and for "/proc/self/fd/7" the number is read from the "7".
  constexpr const char kOwnFds[] = "/proc/self/fd/";
  if (strncmp(path, kOwnFds, sizeof kOwnFds - 1) != 0) return path;
  return FdPath(atoi(path + sizeof kOwnFds - 1));
}

// Follows the rules of the *at calls: an empty name means the descriptor itself, an absolute name
// ignores dirfd, and a relative one is joined to it. With dirfd open on /m, "a.txt" becomes
// "/m/a.txt".
std::string AtPath(int dirfd, const char* name) {
  if (name == nullptr || name[0] == '\0') return FdPath(dirfd);
  if (name[0] == '/') return Resolved(name);
  return FdPath(dirfd) + "/" + name;
}

// Counts the change, writes it down, and dies before it when its turn has come.
void Change(const char* op, const std::string& path) {
  // One count for all wrappers, so the numbers give the order of changes across every kind of
  // call.
  static long count = 0;
  ++count;
  // Comes before the log line, so the log of a killed run ends with the change before it: with
  // REMOVECB_KILL_AT=3 it holds numbers 1 and 2. SIGKILL cannot be caught, so no handler,
  // destructor or buffer flush runs.
  if (count == Limit()) kill(getpid(), SIGKILL);
  const int log = LogFd();
  if (log < 0) return;
  // Written with the real function so that logging is not itself taken for a change. The whole
  // line goes out in one call.
  static const WriteFn realWrite = Real<WriteFn>("write");
  const std::string line = std::to_string(count) + " " + op + " " + path + "\n";
  (void)realWrite(log, line.data(), line.size());
}

// Only writes into files count: the terminal, pipes and the log do not.
bool IsFileChange(int fd) {
  struct stat status;
  // Descriptors 0 to 2 do not count even when they are redirected to a file, so the numbering does
  // not depend on where the output goes.
  return fd > 2 && fd != LogFd() && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Judged by the flags alone: an open with O_CREAT counts even if the file already exists. O_TRUNC
// counts because it empties an existing file.
bool Creates(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; }

}  // namespace

extern "C" {

// The mode argument, which only a call that may create a file passes.
#define REMOVECB_MODE_OF(flags, mode)                 \
  mode_t mode = 0;                                    \
  if ((flags) & (O_CREAT | O_TMPFILE)) {              \
    va_list args;                                     \
    va_start(args, flags);                            \
    mode = static_cast<mode_t>(va_arg(args, int));    \
    va_end(args);                                     \
  }

// As in every wrapper, Change comes before the real call, so a kill leaves the file as it was, and
// a call that then fails has still used up a number.
int openat(int dirfd, const char* path, int flags, ...) {
  REMOVECB_MODE_OF(flags, mode)
  if (Creates(flags)) Change("openat", AtPath(dirfd, path));
  static const OpenAtFn real = Real<OpenAtFn>("openat");
  return real(dirfd, path, flags, mode);
}

// Goes through the openat above, so it is counted once and appears in the log as "openat".
int open(const char* path, int flags, ...) {
  REMOVECB_MODE_OF(flags, mode)
  return openat(AT_FDCWD, path, flags, mode);
}

// Programs built for large files call these names instead. The alias works because extern "C"
// leaves the target's name unmangled and it is defined in this same file.
int openat64(int dirfd, const char* path, int flags, ...) __attribute__((alias("openat")));
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

// These flags are the standard meaning of creat.
int creat(const char* path, mode_t mode) { return openat(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode); }

// Each call is one change, whatever its size. A file written in two calls can therefore be stopped
// between them and left half written.
ssize_t write(int fd, const void* data, size_t size) {
  if (IsFileChange(fd)) Change("write", FdPath(fd));
  static const WriteFn real = Real<WriteFn>("write");
  return real(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  if (IsFileChange(fd)) Change("pwrite", FdPath(fd));
  static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return real(fd, data, size, offset);
}

// All the parts together count as one change, as they go to the kernel in one call.
ssize_t writev(int fd, const struct iovec* parts, int count) {
  if (IsFileChange(fd)) Change("writev", FdPath(fd));
  static const auto real = Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
  return real(fd, parts, count);
}

// Has no IsFileChange test, unlike the writes: every call counts.
int ftruncate(int fd, off_t length) {
  Change("ftruncate", FdPath(fd));
  static const auto real = Real<int (*)(int, off_t)>("ftruncate");
  return real(fd, length);
}

// One change with both names in its line, worked out before the call, while the old name still
// exists.
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  Change("renameat", AtPath(fromDir, from) + " -> " + AtPath(toDir, to));
  static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  return real(fromDir, from, toDir, to);
}

// The flags reach the kernel unchanged but are not in the log, so an exchange reads like a plain
// rename.
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  Change("renameat2", AtPath(fromDir, from) + " -> " + AtPath(toDir, to));
  static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return real(fromDir, from, toDir, to, flags);
}

int rename(const char* from, const char* to) { return renameat(AT_FDCWD, from, AT_FDCWD, to); }

// Files and directories share this name in the log, since rmdir arrives here with AT_REMOVEDIR.
int unlinkat(int dirfd, const char* path, int flags) {
  Change("unlinkat", AtPath(dirfd, path));
  static const auto real = Real<int (*)(int, const char*, int)>("unlinkat");
  return real(dirfd, path, flags);
}

int unlink(const char* path) { return unlinkat(AT_FDCWD, path, 0); }
int rmdir(const char* path) { return unlinkat(AT_FDCWD, path, AT_REMOVEDIR); }

int mkdirat(int dirfd, const char* path, mode_t mode) {
  Change("mkdirat", AtPath(dirfd, path));
  static const auto real = Real<int (*)(int, const char*, mode_t)>("mkdirat");
  return real(dirfd, path, mode);
}

int mkdir(const char* path, mode_t mode) { return mkdirat(AT_FDCWD, path, mode); }

// Only the new name is logged, as that is the entry the call creates.
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  Change("linkat", AtPath(toDir, to));
  static const auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  return real(fromDir, from, toDir, to, flags);
}

// The target comes first in this call, and the directory belongs to the link's own path. What the
// link points to is not logged.
int symlinkat(const char* target, int dirfd, const char* path) {
  Change("symlinkat", AtPath(dirfd, path));
  static const auto real = Real<int (*)(const char*, int, const char*)>("symlinkat");
  return real(target, dirfd, path);
}

int fchmod(int fd, mode_t mode) {
  Change("fchmod", FdPath(fd));
  static const auto real = Real<int (*)(int, mode_t)>("fchmod");
  return real(fd, mode);
}

// A path through /proc/self/fd is logged as the file behind it, while the real call still gets the
// path as it was passed.
int fchmodat(int dirfd, const char* path, mode_t mode, int flags) {
  Change("fchmodat", AtPath(dirfd, path));
  static const auto real = Real<int (*)(int, const char*, mode_t, int)>("fchmodat");
  return real(dirfd, path, mode, flags);
}

int chmod(const char* path, mode_t mode) { return fchmodat(AT_FDCWD, path, mode, 0); }

int fchown(int fd, uid_t owner, gid_t group) {
  Change("fchown", FdPath(fd));
  static const auto real = Real<int (*)(int, uid_t, gid_t)>("fchown");
  return real(fd, owner, group);
}

// An empty path, as used with AT_EMPTY_PATH, is logged as the path of dirfd itself.
int fchownat(int dirfd, const char* path, uid_t owner, gid_t group, int flags) {
  Change("fchownat", AtPath(dirfd, path));
  static const auto real = Real<int (*)(int, const char*, uid_t, gid_t, int)>("fchownat");
  return real(dirfd, path, owner, group, flags);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  Change("fsetxattr", FdPath(fd));
  static const auto real = Real<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
  return real(fd, name, value, size, flags);
}

// There is no directory descriptor here, so a relative path is logged just as the caller gave it.
// The attribute's name is not logged.
int setxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
  Change("setxattr", Resolved(path));
  static const auto real = Real<int (*)(const char*, const char*, const void*, size_t, int)>("setxattr");
  return real(path, name, value, size, flags);
}

// Kept apart from setxattr because it acts on a symbolic link itself and not on what the link
// points to.
int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
  Change("lsetxattr", Resolved(path));
  static const auto real = Real<int (*)(const char*, const char*, const void*, size_t, int)>("lsetxattr");
  return real(path, name, value, size, flags);
}

int fremovexattr(int fd, const char* name) {
  Change("fremovexattr", FdPath(fd));
  static const auto real = Real<int (*)(int, const char*)>("fremovexattr");
  return real(fd, name);
}

int removexattr(const char* path, const char* name) {
  Change("removexattr", Resolved(path));
  static const auto real = Real<int (*)(const char*, const char*)>("removexattr");
  return real(path, name);
}

// Setting times counts as a change of its own, so a run can be stopped after a file's content is
// written but before its date is set.
int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags) {
  Change("utimensat", AtPath(dirfd, path));
  static const auto real = Real<int (*)(int, const char*, const struct timespec*, int)>("utimensat");
  return real(dirfd, path, times, flags);
}

int futimens(int fd, const struct timespec times[2]) {
  Change("futimens", FdPath(fd));
  static const auto real = Real<int (*)(int, const struct timespec*)>("futimens");
  return real(fd, times);
}

}  // extern "C"
