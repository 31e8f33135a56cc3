/*
 * Makes temporary names that carry the writer's process id, and deletes the files whose writer is
 * gone. The name is the only link between the two halves: WriterOf must accept what TemporaryName
 * prints, so a change to one needs the same change in the other.
 */
#include "host/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace removecb {

namespace {

constexpr std::string_view kPrefix = ".removecb-";
constexpr std::string_view kSuffix = ".tmp";

// The writer's process of a name TemporaryName made; 0 for any other name.
pid_t WriterOf(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return 0;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  const size_t dash = name.find('-');
  // For ".removecb-4711-0000beef.tmp" the name is now "4711-0000beef": dash is 4, and 13 - 4 - 1
  // leaves the 8 digits required.
  if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 8) return 0;
  pid_t pid = 0;
  for (char c : name.substr(0, dash)) {
    // The bound is tested before the multiplication, so pid reaches at most 1000000009, which fits
    // 32 bits.
    if (c < '0' || c > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (c - '0');
  }
  for (char c : name.substr(dash + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
  return pid;
}

// Signal 0 only probes. ESRCH alone means gone: EPERM comes from a running process of another
// user.
bool Gone(pid_t pid) { return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string TemporaryName(unsigned random) {
  char text[64];
  std::snprintf(text, sizeof text, ".removecb-%ld-%08x.tmp", static_cast<long>(getpid()), random);
  return text;
}

bool RemoveStaleTemporaries(int directory) {
  // A second descriptor, because fdopendir takes it over and closedir closes it, while the
  // caller's has to stay open.
  const int own = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return false;
  DIR* listing = fdopendir(own);
  if (listing == nullptr) {
    close(own);
    return false;
  }
  bool removed = false;
  while (const dirent* entry = readdir(listing)) {
    const pid_t writer = WriterOf(entry->d_name);
    struct stat status {};
    // In the assignment below, unlinkat stands left of the || so that it still runs once removed
    // is true.
    if (writer > 0 && Gone(writer) && fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode))
      removed = unlinkat(directory, entry->d_name, 0) == 0 || removed;
  }
  closedir(listing);
  return removed;
}

}  // namespace removecb
