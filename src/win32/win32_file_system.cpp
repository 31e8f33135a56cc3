/*
 * Carries out the platform's file operations through the ANSI Win32 calls. A path is first checked
 * and converted to a Win32Path, then probed for what is there, and only then acted on, so that the
 * wrong kind of entry gets a chosen error instead of whatever Windows would say. Win32 failures
 * are translated by LastError(), which has to run before another call can change the thread's
 * error code. Files opened for reading are held in a map under numbers of this class, and writes
 * of both kinds meet in write().
 */
#include "win32/win32_file_system.h"

#include "platform/first_listed.h"
#include "win32/win32_errors.h"
#include "win32/win32_file_time.h"
#include "win32/win32_listing.h"
#include "win32/win32_path.h"
#include "win32/win32_replace.h"

namespace removecb {

namespace {

// A path that names one entry, never a drive's root (75).
Err EntryPath(std::string_view text, Win32Path& path) {
  // kNoError is zero, so the condition holds only for an error; the same form is used throughout.
  if (Err e = ToWin32Path(text, path)) return e;
  return path.root ? kPathFileAccessError : kNoError;
}

// Missing gives 53, or 76 when a directory above it is missing.
Err Attributes(const std::string& path, unsigned& attributes) {
  attributes = 0;
  const DWORD found = GetFileAttributesA(path.c_str());
  if (found == INVALID_FILE_ATTRIBUTES) return LastError();
  attributes = KnownAttributes(found);
  return kNoError;
}

bool IsMissing(Err e) { return e == kFileNotFound || e == kPathNotFound; }

// A directory that is there; 76 for anything else that is not an error.
Err Directory(const std::string& path) {
  unsigned attributes = 0;
  Err e = Attributes(path, attributes);
  // A file under the name counts as a missing directory, while an error such as denied access is
  // passed on as it is.
  if (IsMissing(e) || (!e && !(attributes & kAttrDirectory))) return kPathNotFound;
  return e;
}

// Gets size, times and attributes in one call without opening the file, so it also works on one
// that another program holds.
Err Details(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return LastError();
  return kNoError;
}

// A regular file on a disk, opened to read.
Err OpenFile(const std::string& path, HANDLE& file) {
  // Stays INVALID_HANDLE_VALUE on each error path, so a caller closes the handle only after
  // success.
  file = INVALID_HANDLE_VALUE;
  unsigned attributes = 0;
  if (Err e = Attributes(path, attributes)) return e;
  if (attributes & kAttrDirectory) return kPathFileAccessError;
  // Others may still read the file, but opening it to write or delete fails while this handle is
  // open.
  file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  // A device or a pipe under the name is not a file to read.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    return kPathFileAccessError;
  }
  return kNoError;
}

// The directory a path lies in: "C:\\D" for "C:\\D\\F", "C:\\" for "C:\\F".
std::string Parent(const std::string& path) {
  std::string parent = path.substr(0, path.find_last_of('\\'));
  // "C:" alone would mean the current directory of that drive, not its root.
  if (parent.size() == 2) parent += '\\';
  return parent;
}

// The path with its last name spelled as the directory holds it.
std::string AsStored(const std::string& path, const std::string& storedName) {
  // "C:\D\README.TXT" with the stored name "ReadMe.txt" gives "C:\D\ReadMe.txt".
  return path.substr(0, path.find_last_of('\\') + 1) + storedName;
}

}  // namespace

// Closes what callers left open.
Win32FileSystem::~Win32FileSystem() { closeAll(); }

Err Win32FileSystem::find(std::string_view pattern, unsigned mask, std::string& name) {
  name.clear();
  Win32Path path;
  if (Err e = ToWin32Path(pattern, path)) return e;
  if (path.contents) return FirstListed(*this, path.text, mask, name);
  unsigned attributes = 0;
  std::string found;
  // No match is not an error: the call succeeds with an empty found, and so name stays empty.
  if (Err e = FindEntry(path.text, attributes, found)) return e;
  if (!found.empty() && MaskAdmits(mask, attributes)) name = std::move(found);
  return kNoError;
}

Err Win32FileSystem::list(std::string_view directory, unsigned mask, std::vector<std::string>& names) {
  names.clear();
  Win32Path path;
  if (Err e = ToWin32Path(directory, path)) return e;
  if (Err e = Directory(path.text)) return e;
  std::vector<ListedEntry> entries;
  // A root already ends in a backslash; "C:\D" needs one added to mean what is inside it.
  if (Err e = ListEntries(path.root ? path.text : path.text + "\\", entries)) return e;
  // The directory's own entry comes first, even for a root, which has none.
  if (mask & kAttrDirectory) names.emplace_back(".");
  for (ListedEntry& entry : entries)
    if (MaskAdmits(mask, entry.attributes)) names.push_back(std::move(entry.name));
  return kNoError;
}

bool Win32FileSystem::listsBefore(std::string_view a, std::string_view b) { return ListsBefore(a, b); }

Err Win32FileSystem::attributes(std::string_view path, unsigned& attributes) {
  attributes = kAttrNormal;
  Win32Path checked;
  // Uses ToWin32Path rather than EntryPath, so a drive's root may be asked about too.
  if (Err e = ToWin32Path(path, checked)) return e;
  return Attributes(checked.text, attributes);
}

Err Win32FileSystem::setAttributes(std::string_view path, unsigned attributes) {
  Win32Path checked;
  if (Err e = EntryPath(path, checked)) return e;
  // Bits that cannot be set this way, such as the directory bit, are dropped. If nothing remains,
  // FILE_ATTRIBUTE_NORMAL is passed, which clears the four.
  const DWORD wanted = attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive);
  if (!SetFileAttributesA(checked.text.c_str(), wanted != 0 ? wanted : FILE_ATTRIBUTE_NORMAL)) return LastError();
  return kNoError;
}

Err Win32FileSystem::remove(std::string_view path) {
  Win32Path checked;
  if (Err e = EntryPath(path, checked)) return e;
  unsigned attributes = 0;
  if (Err e = Attributes(checked.text, attributes)) return e;
  // A directory is reported as no such file, as this call deletes only files.
  if (attributes & kAttrDirectory) return kFileNotFound;
  // Read-only and in use are refused by Windows itself (70).
  if (!DeleteFileA(checked.text.c_str())) return LastError();
  return kNoError;
}

Err Win32FileSystem::removeDirectory(std::string_view path) {
  Win32Path checked;
  if (Err e = EntryPath(path, checked)) return e;
  // Missing names and files both give kPathNotFound. A directory that is not empty is refused by
  // Windows and comes back as kPathFileAccessError.
  if (Err e = Directory(checked.text)) return e;
  if (!RemoveDirectoryA(checked.text.c_str())) return LastError();
  return kNoError;
}

Err Win32FileSystem::openForReading(std::string_view path, FileHandle& handle) {
  Win32Path checked;
  if (Err e = EntryPath(path, checked)) return e;
  HANDLE file = INVALID_HANDLE_VALUE;
  if (Err e = OpenFile(checked.text, file)) return e;
  // Numbers count upward and are not given out again after a close, so an old number cannot reach
  // a newer file.
  handle = ++lastHandle_;
  open_[handle] = file;
  return kNoError;
}

// Asks for delete access while sharing everything, so a sharing violation means that someone
// else's open handle forbids it. Nothing is deleted. Backup semantics let the probe open
// directories as well.
bool Win32FileSystem::inUse(std::string_view path) {
  Win32Path checked;
  if (EntryPath(path, checked)) return false;
  HANDLE probe = CreateFileA(checked.text.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return false;
  }
  const DWORD code = GetLastError();
  // Other failures, a missing file or denied access among them, do not count as in use.
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

Err Win32FileSystem::close(FileHandle handle) {
  auto found = open_.find(handle);
  // A number that was never given out or is already closed ends here.
  if (found == open_.end()) return kBadFileNameOrNumber;
  CloseHandle(found->second);
  open_.erase(found);
  return kNoError;
}

void Win32FileSystem::closeAll() {
  for (const auto& [number, file] : open_) CloseHandle(file);
  // Emptying the map makes a second call harmless, such as the destructor's after an explicit one.
  open_.clear();
}

Err Win32FileSystem::length(std::string_view path, std::uint64_t& bytes) {
  bytes = 0;
  Win32Path checked;
  if (Err e = EntryPath(path, checked)) return e;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (Err e = Details(checked.text, data)) return e;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kFileNotFound;
  // The size comes in two halves: high 1 and low 5 give 4294967296 + 5 = 4294967301. The cast must
  // come before the shift, as a 32-bit value cannot be shifted by 32.
  bytes = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  return kNoError;
}

Err Win32FileSystem::modified(std::string_view path, FileTime& time) {
  time = FileTime{};
  Win32Path checked;
  if (Err e = EntryPath(path, checked)) return e;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (Err e = Details(checked.text, data)) return e;
  if (!LocalFileTime(data.ftLastWriteTime, time)) return LastError();
  return kNoError;
}

Err Win32FileSystem::readAll(std::string_view path, std::string& content) {
  content.clear();
  Win32Path checked;
  if (Err e = EntryPath(path, checked)) return e;
  HANDLE file = INVALID_HANDLE_VALUE;
  if (Err e = OpenFile(checked.text, file)) return e;
  char buffer[65536];
  Err e = kNoError;
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      // Taken before CloseHandle, which may change the error code. The content read so far is
      // dropped, so a caller does not mistake part of a file for the whole.
      e = LastError();
      content.clear();
      break;
    }
    // A successful read of no bytes is the end of the file; an empty file ends here on the first
    // pass.
    if (n == 0) break;
    content.append(buffer, n);
  }
  CloseHandle(file);
  return e;
}

Err Win32FileSystem::writeAll(std::string_view path, std::string_view content) { return write(path, content, true); }

Err Win32FileSystem::writeNew(std::string_view path, std::string_view content) { return write(path, content, false); }

// Looks at what is under the name and then creates or replaces the file in one step through
// ReplaceWholeFile. A new file gets normal attributes; a replaced one passes on those it had.
Err Win32FileSystem::write(std::string_view path, std::string_view content, bool overwrite) {
  Win32Path checked;
  if (Err e = EntryPath(path, checked)) return e;
  if (checked.contents) return kPathFileAccessError;
  unsigned attributes = 0;
  std::string stored;
  if (Err e = FindEntry(checked.text, attributes, stored)) return e;
  if (stored.empty()) {
    // Nothing there: the directory it goes into must be.
    if (Err e = Directory(Parent(checked.text))) return e;
    return ReplaceWholeFile(checked.text, content, kAttrNormal, false);
  }
  // Tested before the attributes, so writeNew answers kFileAlreadyExists for a directory or a
  // read-only file as well.
  if (!overwrite) return kFileAlreadyExists;
  if (attributes & kAttrDirectory) return kPathFileAccessError;
  if (attributes & kAttrReadOnly) return kPermissionDenied;
  // Another spelling of the name replaces the file and keeps its own.
  return ReplaceWholeFile(AsStored(checked.text, stored), content, attributes, true);
}

// Holds the whole file in memory and reads it to the end before writing, so a failed read leaves
// the target untouched. Only content is carried over, not the source's attributes or time.
Err Win32FileSystem::copy(std::string_view from, std::string_view to) {
  std::string content;
  if (Err e = readAll(from, content)) return e;
  return writeAll(to, content);
}

Err Win32FileSystem::copyToNew(std::string_view from, std::string_view to) {
  std::string content;
  if (Err e = readAll(from, content)) return e;
  return writeNew(to, content);
}

Err Win32FileSystem::makeDirectory(std::string_view path) {
  Win32Path checked;
  if (Err e = EntryPath(path, checked)) return e;
  if (CreateDirectoryA(checked.text.c_str(), nullptr)) return kNoError;
  const DWORD code = GetLastError();
  // ErrorFromWin32 would turn these two codes into kFileAlreadyExists; for a directory the answer
  // is kPathFileAccessError.
  return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS ? kPathFileAccessError : ErrorFromWin32(code);
}

Err Win32FileSystem::setModified(std::string_view path, const FileTime& time) {
  // Checked first, so an impossible date is refused before the path is looked at.
  if (!IsValidFileTime(time)) return kIllegalFunctionCall;
  Win32Path checked;
  if (Err e = EntryPath(path, checked)) return e;
  FILETIME utc;
  // SetFileTime expects UTC, while the caller's time is local.
  if (!UtcFileTime(time, utc)) return LastError();
  // Backup semantics open a directory too; attributes alone may be written
  // to a read-only file.
  HANDLE entry = CreateFileA(checked.text.c_str(), FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return LastError();
  // The null arguments leave the creation and last access times as they are. The error is read
  // before the handle is closed.
  Err e = SetFileTime(entry, nullptr, nullptr, &utc) ? kNoError : LastError();
  CloseHandle(entry);
  return e;
}

}  // namespace removecb
