/*
 * Checks the wording of the relative path first, before the host is touched, then goes down from
 * root one directory at a time.
 */
#include "host/drive_folder.h"

#include <sys/stat.h>

namespace removecb {

namespace fs = std::filesystem;

std::string DriveFolderProblem(const fs::path& root, const std::string& relative, fs::path& folder) {
  const fs::path normal = fs::path(relative).lexically_normal();
  if (relative.empty() || normal.is_absolute() || normal == ".")
    return "must name a folder inside the machine directory";
  for (const fs::path& part : normal)
    if (part == "..") return "must not climb out of the machine directory";
  folder = root;
  for (const fs::path& part : normal) {
    // A trailing slash leaves an empty last part: "disks/c/" gives "disks", "c" and "", and the
    // walk ends at the third.
    if (part.empty() || part == ".") break;
    folder /= part;
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0) return "does not exist";
    if (S_ISLNK(status.st_mode)) return "is a symbolic link";
    if (!S_ISDIR(status.st_mode)) return "is not a directory";
  }
  return {};
}

}  // namespace removecb
