#include "wine/drive_tree.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace removecb::wine {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string DosAttributes(const fs::path& file) {
  char value[64] = {};
  const ssize_t n = lgetxattr(file.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  return n > 0 ? std::string(value, static_cast<std::size_t>(n)) : "-";
}

void Erase(std::set<std::string>& paths, const std::set<std::string>& prefixes) {
  std::erase_if(paths, [&](const std::string& path) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return path.rfind(p, 0) == 0; });
  });
}

}  // namespace

DriveTree TreeOfDrive(const fs::path& drive) {
  DriveTree tree;
  for (auto it = fs::recursive_directory_iterator(drive); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    const std::string name = Upper(fs::relative(path, drive).string());
    const fs::file_status status = it->symlink_status();
    std::ostringstream entry;
    if (fs::is_symlink(status)) {
      entry << "link " << fs::read_symlink(path).string();
    } else if (fs::is_directory(status)) {
      entry << "folder";  // its time changes with every file made in it
    } else {
      entry << "file " << fs::file_size(path) << " " << fs::last_write_time(path).time_since_epoch().count() << " "
            << static_cast<unsigned>(status.permissions()) << " " << DosAttributes(path);
    }
    tree[name] = entry.str();
  }
  return tree;
}

TreeChanges ChangesBetween(const DriveTree& before, const DriveTree& after) {
  TreeChanges changes;
  for (const auto& [path, entry] : before) {
    auto now = after.find(path);
    if (now == after.end()) changes.removed.insert(path);
    else if (now->second != entry) changes.changed.insert(path);
  }
  for (const auto& [path, entry] : after)
    if (!before.count(path)) changes.added.insert(path);
  return changes;
}

TreeChanges Without(TreeChanges changes, const std::set<std::string>& prefixes) {
  Erase(changes.removed, prefixes);
  Erase(changes.added, prefixes);
  Erase(changes.changed, prefixes);
  return changes;
}

std::string Describe(const TreeChanges& changes) {
  std::ostringstream out;
  for (const auto& [label, paths] : {std::pair{"removed", &changes.removed}, std::pair{"added", &changes.added},
                                     std::pair{"changed", &changes.changed}}) {
    out << label << ":";
    for (const std::string& path : *paths) out << " " << path;
    out << "\n";
  }
  return out.str();
}

}  // namespace removecb::wine
