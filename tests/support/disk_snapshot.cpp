/*
 * Walks the tree below a folder without following links and turns each entry into one text of
 * mode, time, DOS attribute and, for a regular file, its bytes. The texts are keyed by path
 * relative to the folder, so two snapshots compare with ==.
 */
#include "support/disk_snapshot.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <fstream>
#include <sstream>

namespace removecb::test {

namespace fs = std::filesystem;

std::map<std::string, std::string> DiskSnapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat status {};
    lstat(entry.path().c_str(), &status);
    std::ostringstream text;
    text << std::oct << status.st_mode << std::dec << ' ' << status.st_mtim.tv_sec << '.' << status.st_mtim.tv_nsec;
    char xattr[256];
    ssize_t n = lgetxattr(entry.path().c_str(), "user.DOSATTRIB", xattr, sizeof xattr);
    if (n >= 0) text << " xattr=" << std::string(xattr, static_cast<size_t>(n));
    if (fs::is_regular_file(entry.symlink_status())) {
      std::ifstream in(entry.path(), std::ios::binary);
      // An empty file inserts nothing and sets failbit on text; nothing is streamed after it, so
      // str() still gives the whole entry.
      text << " content=" << in.rdbuf();
    }
    out[fs::relative(entry.path(), root).string()] = text.str();
  }
  return out;
}

}  // namespace removecb::test
