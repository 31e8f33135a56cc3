/*
 * Carries out the machine's file calls on the host. A path is resolved into an open directory and,
 * if something is there, its entry; the work then starts from that descriptor and the entry's host
 * name. Calls that create or delete a name tell index_ once the host has done it. readAll and the
 * write calls leave a stamp of the content in readStamps_, which replace() passes on at the next
 * rewrite so that a change made in between can be noticed.
 */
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

namespace removecb {

namespace {

// Goes by the owner's write bit alone, the one that WriteAttributes clears for read-only; whether
// this process could write plays no part.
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

// The same file however its path is spelled.
std::string ReadKey(const WindowsPath& path) {
  // Drive 'C' with the names "Docs" and "a.txt" gives "C:\DOCS\A.TXT".
  std::string key{path.drive, ':'};
  for (const std::string& name : path.names) key.append(1, '\\').append(ToAnsiUpper(name));
  return key;
}

}  // namespace

HostFileSystem::HostFileSystem(const MachineConfig& config) : drives_(config.drives) {}

HostFileSystem::~HostFileSystem() { closeAll(); }

Err HostFileSystem::resolve(std::string_view path, ResolvedPath& resolved) {
  return ResolvePath(drives_, index_, path, resolved);
}

Err HostFileSystem::resolveExisting(std::string_view path, ResolvedPath& resolved) {
  if (Err e = resolve(path, resolved)) return e;
  // A root gets its own code before the entry is looked at, and resolved stays filled:
  // attributes() needs both to tell a root from other failures.
  if (resolved.isRoot()) return kPathFileAccessError;
  if (!resolved.entry) return kFileNotFound;
  return kNoError;
}

Err HostFileSystem::openDirectory(std::string_view path, UniqueFd& directory) {
  ResolvedPath resolved;
  if (Err e = resolve(path, resolved)) return e;
  if (resolved.isRoot()) {
    directory = std::move(resolved.directory);
  } else if (resolved.entry && resolved.entry->isDirectory()) {
    directory = OpenDirectoryAt(resolved.directory.get(), resolved.entry->hostName);
  }
  // A missing entry or a plain file leaves directory untouched, so the caller must pass in an
  // empty descriptor for this test to report them.
  return directory.valid() ? kNoError : kPathNotFound;
}

Err HostFileSystem::find(std::string_view pattern, unsigned mask, std::string& name) {
  name.clear();
  WindowsPath parsed;
  if (Err e = ParseWindowsPath(pattern, parsed)) return e;
  if (parsed.directoryText) {
    // What a listing gives first, without reading the attributes of the rest.
    UniqueFd directory;
    Err e = openDirectory(pattern, directory);
    // To a search, a missing directory is no error: the empty name says that nothing was found.
    // list() does report it.
    if (e == kPathNotFound) return kNoError;
    if (e) return e;
    if (mask & kAttrDirectory) {
      name.assign(1, '.');  // the directory's own entry comes first
      return kNoError;
    }
    index_.forEachEntry(directory.get(), [&](const HostEntry& entry) {
      if (!MaskAdmits(mask, EntryAttributes(directory.get(), entry))) return true;
      name = entry.name;
      return false;
    });
    return kNoError;
  }
  ResolvedPath resolved;
  Err e = resolve(pattern, resolved);
  if (e == kPathNotFound) return kNoError;
  if (e) return e;
  const auto& entry = resolved.entry;
  // The answer is the entry's own spelling, not the pattern's.
  if (entry && MaskAdmits(mask, EntryAttributes(resolved.directory.get(), *entry))) name = entry->name;
  return kNoError;
}

Err HostFileSystem::list(std::string_view directory, unsigned mask, std::vector<std::string>& names) {
  names.clear();
  UniqueFd opened;
  if (Err e = openDirectory(directory, opened)) return e;
  if (mask & kAttrDirectory) names.emplace_back(".");  // the directory's own entry comes first
  index_.forEachEntry(opened.get(), [&](const HostEntry& entry) {
    if (MaskAdmits(mask, EntryAttributes(opened.get(), entry))) names.push_back(entry.name);
    return true;
  });
  return kNoError;
}

// Compares the UTF-8 forms to match the order in which the index visits entries. The ANSI bytes
// would differ: the euro sign is 0x80, below 0xFF for ÿ, but its UTF-8 form starts with 0xE2 and
// sorts after 0xC3.
bool HostFileSystem::listsBefore(std::string_view a, std::string_view b) { return AnsiToUtf8(a) < AnsiToUtf8(b); }

Err HostFileSystem::attributes(std::string_view path, unsigned& attributes) {
  attributes = kAttrNormal;
  ResolvedPath resolved;
  Err e = resolveExisting(path, resolved);
  // resolveExisting refuses a root, yet a root has attributes. Testing isRoot() as well keeps the
  // same code an error when it has another cause.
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
  // WriteAttributes may need several calls, a chmod, the extended attribute and another chmod. The
  // descriptor keeps them on one inode even if the name is given to another file meanwhile.
  UniqueFd entry = OpenEntryPath(resolved.directory.get(), *resolved.entry);
  if (!entry.valid()) return kFileNotFound;
  return WriteAttributes(entry.get(), resolved.entry->status, attributes);
}

Err HostFileSystem::remove(std::string_view path) {
  ResolvedPath resolved;
  if (Err e = resolveExisting(path, resolved)) return e;
  const HostEntry& entry = *resolved.entry;
  if (entry.isDirectory()) return kFileNotFound;
  // Unlinking asks the host for rights on the directory, not on the file, so neither a cleared
  // write bit nor a lock would stop it. Both are tested here for that reason.
  if (IsReadOnly(entry) || InUse(resolved.directory.get(), entry)) return kPermissionDenied;
  if (unlinkat(resolved.directory.get(), entry.hostName.c_str(), 0) != 0) return ErrorFromErrno(errno);
  index_.removed(resolved.directory.get(), entry.hostName);
  return kNoError;
}

Err HostFileSystem::removeDirectory(std::string_view path) {
  ResolvedPath resolved;
  // Not resolveExisting, which would report a missing directory as kFileNotFound instead of
  // kPathNotFound.
  if (Err e = resolve(path, resolved)) return e;
  if (resolved.isRoot()) return kPathFileAccessError;
  if (!resolved.entry || !resolved.entry->isDirectory()) return kPathNotFound;
  // The host refuses a directory that still holds anything, even what the
  // machine cannot see (a link, a name it cannot spell).
  if (unlinkat(resolved.directory.get(), resolved.entry->hostName.c_str(), AT_REMOVEDIR) != 0) {
    // A host may use either code for a directory that is not empty. ErrorFromErrno would turn
    // EEXIST into kFileAlreadyExists, so this test comes first.
    if (errno == ENOTEMPTY || errno == EEXIST) return kPathFileAccessError;
    return errno == ENOENT ? kPathNotFound : ErrorFromErrno(errno);
  }
  index_.removed(resolved.directory.get(), resolved.entry->hostName);
  // The parent's listing has lost a name; this drops the removed directory's own listing, found by
  // the status read before it went.
  index_.forget(resolved.entry->status);
  return kNoError;
}

Err HostFileSystem::openFile(std::string_view path, UniqueFd& file) {
  ResolvedPath resolved;
  if (Err e = resolveExisting(path, resolved)) return e;
  if (resolved.entry->isDirectory()) return kPathFileAccessError;
  file = OpenForReadingAt(resolved.directory.get(), *resolved.entry);
  if (!file.valid()) return ErrorFromErrno(errno);
  struct stat status {};
  // Tested on the open descriptor, since the name may have changed hands after the look-up. A FIFO
  // that O_NONBLOCK let through is turned away here.
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    file.reset();
    return kPathFileAccessError;
  }
  // A file in use elsewhere is still read, as one shared for reading is on
  // Windows; only deleting and writing it fail.
  return kNoError;
}

Err HostFileSystem::openForReading(std::string_view path, FileHandle& handle) {
  UniqueFd file;
  if (Err e = openFile(path, file)) return e;
  // The handle is the host descriptor's own number. From here open_ owns it, and close() or
  // closeAll() has to close it.
  handle = file.release();
  open_.insert(handle);
  return kNoError;
}

bool HostFileSystem::inUse(std::string_view path) {
  ResolvedPath resolved;
  // A path that cannot be resolved counts as not in use. The error must be tested first, as the
  // entry may be absent then.
  if (resolveExisting(path, resolved) || resolved.entry->isDirectory()) return false;
  return InUse(resolved.directory.get(), *resolved.entry);
}

Err HostFileSystem::close(FileHandle handle) {
  // Erasing first shows whether openForReading gave out this number. A second close, or a
  // descriptor that belongs to something else, ends here without reaching the host.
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
  // Whole seconds, as st_mtime leaves out the fraction. Directories get an answer too, unlike in
  // length().
  time = LocalFileTime(resolved.entry->status.st_mtime);
  return kNoError;
}

Err HostFileSystem::readAll(std::string_view path, std::string& content) {
  content.clear();
  UniqueFd file;
  if (Err e = openFile(path, file)) return e;
  // Room for the whole file at once, so that no second copy of it is made
  // while it is read.
  struct stat status {};
  // The size only saves reallocations. The loop reads until the host reports the end, so a file
  // that grows meanwhile is still read on.
  if (fstat(file.get(), &status) == 0) content.reserve(static_cast<size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      content.clear();
      return ErrorFromErrno(errno);
    }
    if (n == 0) {
      // Only a reading that reached the end leaves a stamp; after a failed one an earlier stamp
      // stays in force.
      rememberContent(path, content);
      return kNoError;
    }
    content.append(buffer, static_cast<size_t>(n));
  }
}

// The part that writing and copying share: it settles whether the target may be replaced, lets
// make put the content there, then brings index_ and readStamps_ up to date. The entry passed to
// make lives in this call's resolved path, so make must not keep the pointer.
Err HostFileSystem::replace(std::string_view path, bool overwrite, const Replacement& make) {
  ResolvedPath resolved;
  if (Err e = resolve(path, resolved)) return e;
  if (resolved.isRoot() || resolved.path.directoryText) return kPathFileAccessError;
  const HostEntry* existing = resolved.entry ? &*resolved.entry : nullptr;
  // Comes before the tests of kind and read-only: without overwrite, even a directory of that name
  // gives kFileAlreadyExists.
  if (existing && !overwrite) return kFileAlreadyExists;
  if (existing) {
    if (existing->isDirectory()) return kPathFileAccessError;
    if (IsReadOnly(*existing)) return kPermissionDenied;
  }
  // A new file keeps the spelling it was given.
  std::string hostName = existing ? existing->hostName : AnsiToUtf8(resolved.lastName());
  // Another program's change since this one read the file is never lost:
  // the replacement is refused, and the caller may read the file again.
  const std::string key = ReadKey(resolved.path);
  std::optional<ContentStamp> asRead;
  // A stamp left from a file that has since gone is not passed on, as there is nothing to compare
  // it with.
  if (auto read = readStamps_.find(key); existing && read != readStamps_.end()) asRead = read->second;
  Err e = make(resolved.directory.get(), hostName, existing, asRead);
  // A failed make leaves the stamp in place, so a second try is held to the same earlier content.
  if (e) return e;
  index_.added(resolved.directory.get(), hostName);
  // What a copy wrote is not known here; it is read again before a rewrite.
  readStamps_.erase(key);
  return kNoError;
}

Err HostFileSystem::writeAll(std::string_view path, std::string_view content) {
  return write(path, content, true);
}

Err HostFileSystem::writeNew(std::string_view path, std::string_view content) {
  return write(path, content, false);
}

Err HostFileSystem::write(std::string_view path, std::string_view content, bool overwrite) {
  Err e = replace(path, overwrite, [&](int directory, const std::string& hostName, const HostEntry* existing,
                                       const std::optional<ContentStamp>& asRead) {
    return ReplaceFile(directory, hostName, existing, content, asRead);
  });
  // Has to follow replace(), which erases the stamp. With the new one, the program can write the
  // file again without reading it first.
  if (!e) rememberContent(path, content);
  return e;
}

Err HostFileSystem::copy(std::string_view from, std::string_view to) { return copyFrom(from, to, true); }

Err HostFileSystem::copyToNew(std::string_view from, std::string_view to) { return copyFrom(from, to, false); }

Err HostFileSystem::copyFrom(std::string_view from, std::string_view to, bool overwrite) {
  UniqueFd source;
  // The source is opened before the target is looked at, so a missing source is reported whatever
  // the state of the target.
  if (Err e = openFile(from, source)) return e;
  return replace(to, overwrite, [&](int directory, const std::string& hostName, const HostEntry* existing,
                                    const std::optional<ContentStamp>& asRead) {
    return ReplaceFileFrom(directory, hostName, existing, source.get(), asRead);
  });
}

Err HostFileSystem::makeDirectory(std::string_view path) {
  ResolvedPath resolved;
  if (Err e = resolve(path, resolved)) return e;
  if (resolved.isRoot() || resolved.entry) return kPathFileAccessError;
  const std::string hostName = AnsiToUtf8(resolved.lastName());
  // Taken also by what the machine cannot see: a link, a name it cannot spell.
  if (mkdirat(resolved.directory.get(), hostName.c_str(), 0777) != 0)
    return errno == EEXIST ? kPathFileAccessError : ErrorFromErrno(errno);
  index_.added(resolved.directory.get(), hostName);
  return kNoError;
}

Err HostFileSystem::setModified(std::string_view path, const FileTime& time) {
  if (!IsValidFileTime(time)) return kIllegalFunctionCall;
  ResolvedPath resolved;
  if (Err e = resolveExisting(path, resolved)) return e;
  UniqueFd entry = OpenEntryPath(resolved.directory.get(), *resolved.entry);
  if (!entry.valid()) return kFileNotFound;
  // The first time is the last access, which UTIME_OMIT leaves alone; the second is the
  // modification, set to a whole second.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {HostTime(time), 0}};
  // Flags of 0 let the call follow the link under /proc to the inode; AT_SYMLINK_NOFOLLOW would
  // aim at the link itself.
  if (utimensat(AT_FDCWD, ProcPath(entry.get()).c_str(), times, 0) != 0) return ErrorFromErrno(errno);
  return kNoError;
}

void HostFileSystem::rememberContent(std::string_view path, std::string_view content) {
  WindowsPath parsed;
  // The key must be built as in replace(), or the stamp would not be found at the next rewrite. A
  // path that does not parse leaves none.
  if (!ParseWindowsPath(path, parsed)) readStamps_[ReadKey(parsed)] = ContentStamp::Of(content);
}

}  // namespace removecb
