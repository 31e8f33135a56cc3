/*
 * Takes snapshots of a drive and compares them. TreeOfDrive builds a map, ChangesBetween compares
 * two moments of one drive, Without drops expected paths and Describe prints what is left.
 * DriveDifferences instead compares two copies after a run on each, and reads file contents where
 * the snapshots cannot settle the matter. The upper-case keys let names that differ only in letter
 * case meet, while each entry keeps the disk's spelling.
 */
#include "wine/drive_tree.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "wine/wine_prefix.h"

namespace removecb::wine {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string DosAttributes(const fs::path& file) {
  char value[64] = {};
  // Reads a link's own attribute, not its target's. A missing attribute, or one longer than 63
  // bytes, gives no positive count and so "-".
  const ssize_t n = lgetxattr(file.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  return n > 0 ? std::string(value, static_cast<std::size_t>(n)) : "-";
}

void Erase(std::set<std::string>& paths, const std::set<std::string>& prefixes) {
  std::erase_if(paths, [&](const std::string& path) {
    // Compared as plain text against upper-case keys: "WINDOWS/SYSTEM" also drops
    // "WINDOWS/SYSTEM.INI", and an ending slash limits it to the folder.
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return path.rfind(p, 0) == 0; });
  });
}

}  // namespace

DriveTree TreeOfDrive(const fs::path& drive) {
  DriveTree tree;
  // The iterator does not descend into linked folders, so a link to the root, as Wine makes for
  // drive Z:, does not pull in the whole host.
  for (auto it = fs::recursive_directory_iterator(drive); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    DriveEntry entry{.spelled = fs::relative(path, drive)};
    const fs::file_status status = it->symlink_status();
    // Asked first and of the link itself, so that a link to a folder is recorded as a link and a
    // dangling one does not fail on its size.
    if (fs::is_symlink(status)) {
      entry.kind = DriveEntry::Link;
      entry.target = fs::read_symlink(path).string();
    } else if (fs::is_directory(status)) {
      entry.kind = DriveEntry::Folder;
    } else {
      entry.size = fs::file_size(path);
      entry.modified = fs::last_write_time(path);
      entry.permissions = static_cast<unsigned>(status.permissions());
      entry.attributes = DosAttributes(path);
    }
    tree[Upper(entry.spelled.string())] = std::move(entry);
  }
  return tree;
}

TreeChanges ChangesBetween(const DriveTree& before, const DriveTree& after) {
  TreeChanges changes;
  for (const auto& [path, entry] : before) {
    auto now = after.find(path);
    // The whole entry is compared, so a new time or a name respelled in another letter case also
    // counts as changed.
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

std::vector<std::string> DriveDifferences(const DriveTree& before, const DriveAfterRun& one, const DriveAfterRun& other) {
  const DriveTree oneTree = TreeOfDrive(one.drive), otherTree = TreeOfDrive(other.drive);
  std::set<std::string> paths;
  for (const DriveTree* tree : {&oneTree, &otherTree})
    for (const auto& [path, entry] : *tree) paths.insert(path);
  std::vector<std::string> lines;
  for (const std::string& path : paths) {
    const auto a = oneTree.find(path), b = otherTree.find(path);
    if (a == oneTree.end() || b == otherTree.end()) {
      // A path missing from one tree is in the other, so the line names the other run.
      lines.push_back(path + ": only after " + (a == oneTree.end() ? other : one).name);
      continue;
    }
    const DriveEntry &x = a->second, &y = b->second;
    std::ostringstream what;
    if (x.spelled != y.spelled) what << " spelled " << x.spelled << "|" << y.spelled;
    if (x.kind != y.kind) what << " kind";
    if (x.size != y.size) what << " size " << x.size << "|" << y.size;
    if (x.permissions != y.permissions)
      what << " permissions " << std::oct << x.permissions << "|" << y.permissions << std::dec;
    if (x.attributes != y.attributes) what << " attributes " << x.attributes << "|" << y.attributes;
    if (x.target != y.target) what << " target " << x.target << "|" << y.target;
    // Differing times pass only when each lies in its own run's span. With runs at 10:00-10:01 and
    // 10:05-10:06, times 10:00:30 and 10:05:30 pass, but 10:00:30 against last year's is reported.
    if (x.modified != y.modified && !(one.ranAt(x.modified) && other.ranAt(y.modified)))
      what << " time " << x.modified.time_since_epoch().count() << "|" << y.modified.time_since_epoch().count();
    // Bytes where either run may have written them.
    const auto was = before.find(path);
    // A file whose entry is as before in both copies is not opened. Differing sizes are already
    // reported, so bytes are read only for equal ones.
    const bool written = was == before.end() || was->second != x || was->second != y;
    if (x.kind == DriveEntry::File && x.size == y.size && written &&
        FileText(one.drive / x.spelled) != FileText(other.drive / y.spelled))
      what << " bytes";
    if (!what.str().empty()) lines.push_back(path + ":" + what.str());
  }
  return lines;
}

}  // namespace removecb::wine
