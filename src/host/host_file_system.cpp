#include "host/host_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/ansi.h"
#include "host/atomic_replace.h"
#include "host/dos_attributes.h"
#include "host/host_errors.h"
#include "host/local_file_time.h"
#include "host/lock_probe.h"
#include "platform/first_listed.h"

namespace removecb {

namespace {

bool IsReadOnly(const HostEntry& entry) { return !(entry.status.st_mode & S_IWUSR); }

// O_NONBLOCK: a file swapped for a FIFO must not hang the open.
UniqueFd OpenForReadingAt(int directory, const HostEntry& entry) {
  return UniqueFd(openat(directory, entry.hostName.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
}

// A file that cannot be opened to probe (no read permission) is not taken
// for in use: deleting or replacing it needs no read access.
bool InUse(int directory, const HostEntry& entry) {
  UniqueFd file = OpenForReadingAt(directory, entry);
  return file.valid() && LockedByAnotherProcess(file.get());
}

}  // namespace

HostFileSystem::HostFileSystem(const MachineConfig& config) : drives_(config.drives) {}

HostFileSystem::~HostFileSystem() { closeAll(); }

Err HostFileSystem::resolveExisting(std::string_view path, ResolvedPath& resolved) const {
  if (Err e = ResolvePath(drives_, path, resolved)) return e;
  if (resolved.isRoot()) return kPathFileAccessError;
  if (!resolved.entry) return kFileNotFound;
  return kNoError;
}

Err HostFileSystem::find(std::string_view pattern, unsigned mask, std::string& name) {
  name.clear();
  WindowsPath parsed;
  if (Err e = ParseWindowsPath(pattern, parsed)) return e;
  if (parsed.directoryText) return FirstListed(*this, pattern, mask, name);
  ResolvedPath resolved;
  Err e = ResolvePath(drives_, pattern, resolved);
  if (e == kPathNotFound) return kNoError;
  if (e) return e;
  const auto& entry = resolved.entry;
  if (entry && MaskAdmits(mask, EntryAttributes(resolved.directory.get(), *entry))) name = entry->name;
  return kNoError;
}

Err HostFileSystem::list(std::string_view directory, unsigned mask, std::vector<std::string>& names) {
  names.clear();
  ResolvedPath resolved;
  if (Err e = ResolvePath(drives_, directory, resolved)) return e;
  UniqueFd opened;
  if (resolved.isRoot()) {
    opened = std::move(resolved.directory);
  } else if (resolved.entry && resolved.entry->isDirectory()) {
    opened = OpenDirectoryAt(resolved.directory.get(), resolved.entry->hostName);
  }
  if (!opened.valid()) return kPathNotFound;
  if (mask & kAttrDirectory) names.emplace_back(".");  // the directory's own entry comes first
  for (const HostEntry& entry : ListEntries(opened.get()))
    if (MaskAdmits(mask, EntryAttributes(opened.get(), entry))) names.push_back(entry.name);
  return kNoError;
}

bool HostFileSystem::listsBefore(std::string_view a, std::string_view b) { return AnsiToUtf8(a) < AnsiToUtf8(b); }

Err HostFileSystem::attributes(std::string_view path, unsigned& attributes) {
  attributes = kAttrNormal;
  ResolvedPath resolved;
  Err e = resolveExisting(path, resolved);
  if (e == kPathFileAccessError && resolved.isRoot()) {
    attributes = kAttrDirectory;
    return kNoError;
  }
  if (e) return e;
  attributes = EntryAttributes(resolved.directory.get(), *resolved.entry);
  return kNoError;
}

Err HostFileSystem::setAttributes(std::string_view path, unsigned attributes) {
  ResolvedPath resolved;
  if (Err e = resolveExisting(path, resolved)) return e;
  UniqueFd entry = OpenEntryPath(resolved.directory.get(), *resolved.entry);
  if (!entry.valid()) return kFileNotFound;
  return WriteAttributes(entry.get(), resolved.entry->status, attributes);
}

Err HostFileSystem::remove(std::string_view path) {
  ResolvedPath resolved;
  if (Err e = resolveExisting(path, resolved)) return e;
  const HostEntry& entry = *resolved.entry;
  if (entry.isDirectory()) return kFileNotFound;
  if (IsReadOnly(entry) || InUse(resolved.directory.get(), entry)) return kPermissionDenied;
  if (unlinkat(resolved.directory.get(), entry.hostName.c_str(), 0) != 0) return ErrorFromErrno(errno);
  return kNoError;
}

Err HostFileSystem::removeDirectory(std::string_view path) {
  ResolvedPath resolved;
  if (Err e = ResolvePath(drives_, path, resolved)) return e;
  if (resolved.isRoot()) return kPathFileAccessError;
  if (!resolved.entry || !resolved.entry->isDirectory()) return kPathNotFound;
  // The host refuses a directory that still holds anything, even what the
  // machine cannot see (a link, a name it cannot spell).
  if (unlinkat(resolved.directory.get(), resolved.entry->hostName.c_str(), AT_REMOVEDIR) != 0) {
    if (errno == ENOTEMPTY || errno == EEXIST) return kPathFileAccessError;
    return errno == ENOENT ? kPathNotFound : ErrorFromErrno(errno);
  }
  return kNoError;
}

Err HostFileSystem::openFile(std::string_view path, UniqueFd& file) const {
  ResolvedPath resolved;
  if (Err e = resolveExisting(path, resolved)) return e;
  if (resolved.entry->isDirectory()) return kPathFileAccessError;
  file = OpenForReadingAt(resolved.directory.get(), *resolved.entry);
  if (!file.valid()) return ErrorFromErrno(errno);
  struct stat status {};
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    file.reset();
    return kPathFileAccessError;
  }
  if (LockedByAnotherProcess(file.get())) {
    file.reset();
    return kPermissionDenied;
  }
  return kNoError;
}

Err HostFileSystem::openForReading(std::string_view path, FileHandle& handle) {
  UniqueFd file;
  if (Err e = openFile(path, file)) return e;
  handle = file.release();
  open_.insert(handle);
  return kNoError;
}

Err HostFileSystem::close(FileHandle handle) {
  if (open_.erase(handle) == 0) return kBadFileNameOrNumber;
  ::close(handle);
  return kNoError;
}

void HostFileSystem::closeAll() {
  for (int fd : open_) ::close(fd);
  open_.clear();
}

Err HostFileSystem::length(std::string_view path, std::uint64_t& bytes) {
  bytes = 0;
  ResolvedPath resolved;
  if (Err e = resolveExisting(path, resolved)) return e;
  if (resolved.entry->isDirectory()) return kFileNotFound;
  bytes = static_cast<std::uint64_t>(resolved.entry->status.st_size);
  return kNoError;
}

Err HostFileSystem::modified(std::string_view path, FileTime& time) {
  time = FileTime{};
  ResolvedPath resolved;
  if (Err e = resolveExisting(path, resolved)) return e;
  time = LocalFileTime(resolved.entry->status.st_mtime);
  return kNoError;
}

Err HostFileSystem::readAll(std::string_view path, std::string& content) {
  content.clear();
  UniqueFd file;
  if (Err e = openFile(path, file)) return e;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      content.clear();
      return ErrorFromErrno(errno);
    }
    if (n == 0) return kNoError;
    content.append(buffer, static_cast<size_t>(n));
  }
}

Err HostFileSystem::writeAll(std::string_view path, std::string_view content) {
  ResolvedPath resolved;
  if (Err e = ResolvePath(drives_, path, resolved)) return e;
  if (resolved.isRoot() || resolved.path.directoryText) return kPathFileAccessError;
  const HostEntry* existing = resolved.entry ? &*resolved.entry : nullptr;
  if (existing) {
    if (existing->isDirectory()) return kPathFileAccessError;
    if (IsReadOnly(*existing) || InUse(resolved.directory.get(), *existing)) return kPermissionDenied;
  }
  // A new file keeps the spelling it was given.
  std::string hostName = existing ? existing->hostName : AnsiToUtf8(resolved.lastName());
  return ReplaceFile(resolved.directory.get(), hostName, existing, content);
}

Err HostFileSystem::copy(std::string_view from, std::string_view to) {
  std::string content;
  if (Err e = readAll(from, content)) return e;
  return writeAll(to, content);
}

}  // namespace removecb
