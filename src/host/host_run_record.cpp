/*
 * Reads, replaces and removes one record file in the machine's root. write and erase open the root
 * first and reach the record through that descriptor, so the check of what lies there and the
 * change work on the same directory.
 */
#include "host/host_run_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/atomic_replace.h"
#include "host/host_errors.h"
#include "host/regular_file.h"
#include "host/unique_fd.h"

namespace removecb {

namespace {

UniqueFd OpenRoot(const std::filesystem::path& root) {
  return UniqueFd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

Err HostRunRecord::read(std::string& text) {
  switch (ReadRegularFile(root_ / kRunRecordName, text)) {
    case RegularFileRead::Read: return kNoError;
    case RegularFileRead::Missing: return kFileNotFound;
    case RegularFileRead::NotRegular: return kPathFileAccessError;
    // errno is still that of the failed read, so no other call may come in between.
    case RegularFileRead::Failed: return ErrorFromErrno(errno);
  }
  return kPathFileAccessError;
}

Err HostRunRecord::write(std::string_view text) {
  UniqueFd root = OpenRoot(root_);
  if (!root.valid()) return ErrorFromErrno(errno);
  HostEntry existing{kRunRecordName, kRunRecordName, {}};
  // The status is that of the name itself, not of a link's target, so a link fails the S_ISREG
  // test below.
  const bool present = fstatat(root.get(), kRunRecordName, &existing.status, AT_SYMLINK_NOFOLLOW) == 0;
  if (present && !S_ISREG(existing.status.st_mode)) return kPathFileAccessError;
  return ReplaceFile(root.get(), kRunRecordName, present ? &existing : nullptr, text);
}

Err HostRunRecord::erase() {
  UniqueFd root = OpenRoot(root_);
  if (!root.valid()) return ErrorFromErrno(errno);
  struct stat status {};
  // A record that is already gone counts as erased. unlinkat repeats the test because the file can
  // vanish between the two calls.
  if (fstatat(root.get(), kRunRecordName, &status, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? kNoError : ErrorFromErrno(errno);
  if (!S_ISREG(status.st_mode)) return kPathFileAccessError;
  if (unlinkat(root.get(), kRunRecordName, 0) != 0) return errno == ENOENT ? kNoError : ErrorFromErrno(errno);
  fsync(root.get());  // the removal itself survives a crash
  return kNoError;
}

}  // namespace removecb
