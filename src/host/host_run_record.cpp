#include "host/host_run_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/atomic_replace.h"
#include "host/host_errors.h"
#include "host/unique_fd.h"

namespace removecb {

namespace {

// Far more than any record the program writes.
constexpr off_t kLargestRecord = 1 << 20;

UniqueFd OpenRoot(const std::filesystem::path& root) {
  return UniqueFd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

Err HostRunRecord::read(std::string& text) {
  text.clear();
  UniqueFd root = OpenRoot(root_);
  if (!root.valid()) return ErrorFromErrno(errno);
  // O_NONBLOCK: a FIFO in the record's place must not hang the open.
  UniqueFd file(openat(root.get(), kRunRecordName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return ErrorFromErrno(errno);
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(status.st_mode) || status.st_size > kLargestRecord) return kPathFileAccessError;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      text.clear();
      return ErrorFromErrno(errno);
    }
    if (n == 0) return kNoError;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > static_cast<size_t>(kLargestRecord)) {
      text.clear();
      return kPathFileAccessError;
    }
  }
}

Err HostRunRecord::write(std::string_view text) {
  UniqueFd root = OpenRoot(root_);
  if (!root.valid()) return ErrorFromErrno(errno);
  HostEntry existing{kRunRecordName, kRunRecordName, {}};
  const bool present = fstatat(root.get(), kRunRecordName, &existing.status, AT_SYMLINK_NOFOLLOW) == 0;
  if (present && !S_ISREG(existing.status.st_mode)) return kPathFileAccessError;
  return ReplaceFile(root.get(), kRunRecordName, present ? &existing : nullptr, text);
}

Err HostRunRecord::erase() {
  UniqueFd root = OpenRoot(root_);
  if (!root.valid()) return ErrorFromErrno(errno);
  struct stat status {};
  if (fstatat(root.get(), kRunRecordName, &status, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? kNoError : ErrorFromErrno(errno);
  if (!S_ISREG(status.st_mode)) return kPathFileAccessError;
  if (unlinkat(root.get(), kRunRecordName, 0) != 0) return errno == ENOENT ? kNoError : ErrorFromErrno(errno);
  fsync(root.get());  // the removal itself survives a crash
  return kNoError;
}

}  // namespace removecb
