/*
 * Keeps a Windows machine as plain host folders: a Windows path is turned into a host path through
 * the drive map in config_, and the file methods all go through host() for that. DOS attributes
 * are split between the owner's write bit, for read-only, and an extended attribute, for hidden,
 * system and archive. SetHostAttributes and HostAttributes write and read that same form, so they
 * have to change together.
 */
#include "support/machine_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/ansi.h"
#include "host/local_file_time.h"

namespace removecb::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kXattr = "user.DOSATTRIB";

void WriteHostFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

MachineDir::MachineDir() {
  std::string pattern = (fs::temp_directory_path() / "removecb-machine-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  // root_ has to be set before addDrive, which makes its folder below it.
  root_ = pattern;
  config_.root = root_;
  addDrive('C');
}

MachineDir::~MachineDir() {
  // Read-only folders left by a test would stop the removal.
  std::error_code ignored;
  // Each folder gets its owner rights in the loop body, before the increment steps into it. Links
  // are passed over because permissions() would change their target, which may lie outside the
  // machine.
  for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored))
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

// Either case of letter gives the same drive: 'd' and 'D' both make drive_d and the map key 'D'.
void MachineDir::addDrive(char letter) {
  std::string folder = std::string("drive_") + ToAnsiLower(letter);
  fs::create_directories(root_ / folder);
  config_.drives[ToAnsiUpper(letter)] = root_ / folder;
}

// With drive D mapped, "D:\GAMES\A.TXT" becomes GAMES/A.TXT below drive_d. A path without a drive
// letter is taken on C, and an unmapped letter throws std::out_of_range from at().
fs::path MachineDir::host(std::string_view windowsPath) const {
  char letter = 'C';
  if (windowsPath.size() >= 2 && windowsPath[1] == ':') {
    letter = ToAnsiUpper(windowsPath[0]);
    windowsPath.remove_prefix(2);
  }
  std::string relative = AnsiToUtf8(windowsPath);
  // Leading slashes must go: joining a path with an absolute one would discard the drive folder.
  for (char& c : relative)
    if (c == '\\') c = '/';
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  return config_.drives.at(letter) / relative;
}

void MachineDir::makeDirectory(std::string_view windowsPath) const { fs::create_directories(host(windowsPath)); }

void MachineDir::writeFile(std::string_view windowsPath, std::string_view bytes, const FileSetup& setup) const {
  fs::path file = host(windowsPath);
  fs::create_directories(file.parent_path());
  WriteHostFile(file, bytes);
  // The time is set after the bytes, since writing them would move it to now.
  if (setup.modified) SetModified(file, *setup.modified);
  if (setup.attributes && !SetHostAttributes(file, setup.attributes))
    throw std::runtime_error("no extended attributes for " + file.string());
}

std::string MachineDir::readFile(std::string_view windowsPath) const {
  std::ifstream in(host(windowsPath), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + std::string(windowsPath));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool MachineDir::exists(std::string_view windowsPath) const {
  std::error_code ignored;
  // A link whose target is missing still exists here, as the link itself is examined.
  return fs::exists(fs::symlink_status(host(windowsPath), ignored));
}

void MachineDir::writeMachineIni(std::string_view text) const { WriteHostFile(root_ / "machine.ini", text); }

bool SetHostAttributes(const fs::path& file, unsigned attributes) {
  // Read-only is not stored in the text; it is carried by the write bit alone.
  unsigned kept = attributes & (kAttrHidden | kAttrSystem | kAttrArchive);
  if (kept) {
    char text[16];
    int n = std::snprintf(text, sizeof text, "0x%x", kept);
    // The extended attribute comes before the write bit, because setting a user attribute needs
    // write permission on the file.
    if (setxattr(file.c_str(), kXattr, text, static_cast<size_t>(n), 0) != 0) return false;
  } else {
    removexattr(file.c_str(), kXattr);
  }
  fs::permissions(file, fs::perms::owner_write,
                  (attributes & kAttrReadOnly) ? fs::perm_options::remove : fs::perm_options::add);
  return true;
}

unsigned HostAttributes(const fs::path& entry) {
  unsigned attributes = fs::is_directory(fs::symlink_status(entry)) ? kAttrDirectory : kAttrNormal;
  if ((fs::symlink_status(entry).permissions() & fs::perms::owner_write) == fs::perms::none)
    attributes |= kAttrReadOnly;
  char text[64];
  // One byte is held back for the terminator that strtoul needs, as lgetxattr adds none. A value
  // longer than 63 bytes fails the call and counts as no attribute.
  const ssize_t n = lgetxattr(entry.c_str(), kXattr, text, sizeof text - 1);
  if (n > 0) {
    text[n] = '\0';
    // Base 16 accepts the "0x" prefix that SetHostAttributes writes; the mask drops other bits.
    attributes |= static_cast<unsigned>(std::strtoul(text, nullptr, 16)) & (kAttrHidden | kAttrSystem | kAttrArchive);
  }
  return attributes;
}

// The answer comes from trying it on a probe file, so the directory must be writable; otherwise
// WriteHostFile throws.
bool HostSupportsXattrs(const fs::path& directory) {
  fs::path probe = directory / ".xattr-probe";
  WriteHostFile(probe, "");
  bool supported = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  fs::remove(probe);
  return supported;
}

// Sets access and modification time alike, to the whole second.
void SetModified(const fs::path& file, const FileTime& local) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = HostTime(local);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed");
}

}  // namespace removecb::test
