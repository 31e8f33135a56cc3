/*
 * Tells whether a wineserver runs for a prefix, without taking its lock. The prefix's device and
 * inode name the server's directory, which is looked for under several temporary folders; a lock
 * held there settles it. Otherwise the working directories of running processes are compared with
 * that name. What cannot be read counts as no sign of a server.
 */
#include "host/wineserver_probe.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/regular_file.h"
#include "host/unique_fd.h"

namespace removecb {

namespace fs = std::filesystem;

namespace {

std::string ServerDirectoryName(const struct stat& prefix) {
  char name[64];
  // Both numbers are unpadded hexadecimal: device 0x801 and inode 0x2a give "server-801-2a".
  std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(prefix.st_dev),
                static_cast<unsigned long long>(prefix.st_ino));
  return name;
}

// The folder name that the prefix's file wineserver holds: wine-XXXXXX.
std::string TemporaryFolderName(const fs::path& prefix) {
  std::string name;
  if (ReadRegularFile(prefix / "wineserver", name) != RegularFileRead::Read) return {};
  while (!name.empty() && (name.back() == '\n' || name.back() == '\0')) name.pop_back();
  // The name becomes a single path component, so one with a slash, a control character or another
  // beginning yields an empty string, and the caller then adds no folder for it.
  if (name.rfind("wine-", 0) != 0 || name.size() > NAME_MAX) return {};
  for (char c : name)
    if (c == '/' || static_cast<unsigned char>(c) < ' ') return {};
  return name;
}

std::vector<fs::path> ServerDirectories(const fs::path& prefix, const std::string& serverName) {
  std::vector<fs::path> found{fs::path("/tmp") / (".wine-" + std::to_string(getuid())) / serverName};
  if (const std::string folder = TemporaryFolderName(prefix); !folder.empty()) {
    const char* temporary = std::getenv("TMPDIR");
    if (temporary != nullptr && *temporary == '/') found.push_back(fs::path(temporary) / folder / serverName);
    found.push_back(fs::path("/tmp") / folder / serverName);
  }
  return found;
}

bool LockHeld(const fs::path& lockFile) {
  // O_NONBLOCK keeps the open from waiting on a FIFO; fstat then turns away what is not a regular
  // file.
  UniqueFd fd(open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!fd.valid() || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // F_GETLK only asks. The zero length covers the whole file, a write lock conflicts with read and
  // write locks alike, and l_type comes back as F_UNLCK when nothing conflicts.
  return fcntl(fd.get(), F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// A server started with another temporary directory: found by where it works.
bool ServerWorksIn(const std::string& serverName) {
  std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
  if (!processes) return false;
  while (const dirent* entry = readdir(processes.get())) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    char where[PATH_MAX];
    const std::string cwd = std::string("/proc/") + entry->d_name + "/cwd";
    const ssize_t length = readlink(cwd.c_str(), where, sizeof where);
    // readlink adds no final NUL, and a completely filled buffer may hold a cut path, so that
    // entry is passed over.
    if (length > 0 && static_cast<size_t>(length) < sizeof where &&
        fs::path(std::string(where, static_cast<size_t>(length))).filename() == serverName)
      return true;
  }
  return false;
}

}  // namespace

bool WineserverRunning(const fs::path& prefix) {
  struct stat status {};
  // stat follows links, so a prefix reached through one gets the name of its target directory.
  if (stat(prefix.c_str(), &status) != 0) return false;
  const std::string serverName = ServerDirectoryName(status);
  for (const fs::path& directory : ServerDirectories(prefix, serverName))
    if (LockHeld(directory / "lock")) return true;
  return ServerWorksIn(serverName);
}

}  // namespace removecb
