/*
 * Opens the path once and then checks and reads through that one descriptor, so the file that was
 * checked is the file that is read even if its name is replaced meanwhile.
 */
#include "host/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/unique_fd.h"

namespace removecb {

RegularFileRead ReadRegularFile(const std::filesystem::path& file, std::string& content) {
  content.clear();
  // O_NOFOLLOW guards the last part of the path only, failing with ELOOP there; links among the
  // parent directories are followed. O_NONBLOCK lets a FIFO without a writer open at once, so that
  // fstat can refuse it.
  UniqueFd fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT) return RegularFileRead::Missing;
    return errno == ELOOP ? RegularFileRead::NotRegular : RegularFileRead::Failed;
  }
  struct stat status {};
  if (fstat(fd.get(), &status) != 0) return RegularFileRead::Failed;
  if (!S_ISREG(status.st_mode)) return RegularFileRead::NotRegular;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return RegularFileRead::Read;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      content.clear();
      return RegularFileRead::Failed;
    }
    content.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace removecb
