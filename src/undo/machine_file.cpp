/*
 * Reads and restores a host file together with a summary of its state, and does the same for the
 * time of a folder. What ReadMachineFile stores in a MachineFileState is what RestoreMachineFile
 * later needs to set the time again. The calls work on the host's paths directly and do not follow
 * a link in the last place of the path where they take or set a time.
 */
#include "undo/machine_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/atomic_replace.h"
#include "host/regular_file.h"
#include "host/unique_fd.h"

namespace removecb {

bool ReadMachineFile(const std::filesystem::path& file, MachineFileState& state, std::string& content,
                     std::string& problem) {
  state = MachineFileState{};
  content.clear();
  // A missing file counts as a successful read: the state says exists = false and the content is
  // empty.
  switch (ReadRegularFile(file, content)) {
    case RegularFileRead::Missing:
      return true;
    case RegularFileRead::NotRegular:
      problem = "not a regular file";
      return false;
    case RegularFileRead::Failed:
      problem = std::strerror(errno);
      return false;
    case RegularFileRead::Read:
      break;
  }
  struct stat status {};
  // Size and checksum come from the bytes read, the time from the path afterwards, so the path
  // must still be a regular file by then.
  if (lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    problem = "changed while it was read";
    return false;
  }
  state = MachineFileState{.exists = true,
                           .size = content.size(),
                           .crc = Crc32(content),
                           .seconds = status.st_mtim.tv_sec,
                           .nanoseconds = status.st_mtim.tv_nsec};
  return true;
}

bool RestoreMachineFile(const std::filesystem::path& file, const std::string& content, const MachineFileState& state,
                        std::string& problem) {
  const std::string hostName = file.filename();
  // The replace and the setting of the time both go through this one open directory.
  UniqueFd directory(open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  HostEntry existing{hostName, hostName, {}};
  const bool present =
      directory.valid() && fstatat(directory.get(), hostName.c_str(), &existing.status, AT_SYMLINK_NOFOLLOW) == 0;
  // Anything there but a regular file is left untouched. With no entry there, ReplaceFile gets a
  // null one.
  if (!directory.valid() || (present && !S_ISREG(existing.status.st_mode)) ||
      ReplaceFile(directory.get(), hostName, present ? &existing : nullptr, content)) {
    problem = file.string() + " could not be written";
    return false;
  }
  // The first entry is the access time, which UTIME_OMIT leaves alone. The time is set after the
  // content, as writing would move it; when this fails, the new content is already in place.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {state.seconds, state.nanoseconds}};
  if (utimensat(directory.get(), hostName.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    problem = file.string() + ": its time could not be set: " + std::strerror(errno);
    return false;
  }
  return true;
}

bool ReadFolderTime(const std::filesystem::path& folder, MachineFileState& state) {
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  // Size and checksum stay 0, so only the times of two folder states can be compared.
  state = MachineFileState{.exists = true, .seconds = status.st_mtim.tv_sec, .nanoseconds = status.st_mtim.tv_nsec};
  return true;
}

bool SetFolderTime(const std::filesystem::path& folder, const MachineFileState& state) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {state.seconds, state.nanoseconds}};
  return utimensat(AT_FDCWD, folder.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace removecb
