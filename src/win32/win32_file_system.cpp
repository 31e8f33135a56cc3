#include "win32/win32_file_system.h"

#include "platform/first_listed.h"
#include "win32/win32_errors.h"
#include "win32/win32_file_time.h"
#include "win32/win32_listing.h"
#include "win32/win32_replace.h"

namespace removecb {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Wildcards and the characters Windows reserves make a bad file name.
Err CheckedPath(std::string_view text, std::string& path) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == '*' || c == '?' || c == '<' || c == '>' || c == '|' || c == '"') return kBadFileName;
  }
  path.assign(text);
  return kNoError;
}

// A directory's contents rather than one name: a path ending in a
// separator, or a drive alone.
bool NamesContents(const std::string& path) {
  return path.empty() || IsSeparator(path.back()) || (path.size() == 2 && path[1] == ':');
}

std::string AsFolder(std::string path) {
  if (!NamesContents(path) || path.size() == 2) path += '\\';
  return path;
}

// Missing gives 53, or 76 when a directory above it is missing.
Err Attributes(const std::string& path, unsigned& attributes) {
  attributes = 0;
  const DWORD found = GetFileAttributesA(path.c_str());
  if (found == INVALID_FILE_ATTRIBUTES) return LastError();
  attributes = KnownAttributes(found);
  return kNoError;
}

Err Details(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return LastError();
  return kNoError;
}

// A regular file on a disk, opened to read.
Err OpenFile(const std::string& path, HANDLE& file) {
  file = INVALID_HANDLE_VALUE;
  unsigned attributes = 0;
  if (Err e = Attributes(path, attributes)) return e;
  if (attributes & kAttrDirectory) return kPathFileAccessError;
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

}  // namespace

Win32FileSystem::~Win32FileSystem() { closeAll(); }

Err Win32FileSystem::find(std::string_view pattern, unsigned mask, std::string& name) {
  name.clear();
  std::string path;
  if (Err e = CheckedPath(pattern, path)) return e;
  if (NamesContents(path)) return FirstListed(*this, path, mask, name);
  unsigned attributes = 0;
  std::string found;
  if (Err e = FindEntry(path, attributes, found)) return e;
  if (!found.empty() && MaskAdmits(mask, attributes)) name = std::move(found);
  return kNoError;
}

Err Win32FileSystem::list(std::string_view directory, unsigned mask, std::vector<std::string>& names) {
  names.clear();
  std::string path;
  if (Err e = CheckedPath(directory, path)) return e;
  const std::string folder = AsFolder(path);
  unsigned attributes = 0;
  Err e = Attributes(folder, attributes);
  if (e == kFileNotFound || e == kPathNotFound || (!e && !(attributes & kAttrDirectory))) return kPathNotFound;
  if (e) return e;
  std::vector<ListedEntry> entries;
  if (Err listed = ListEntries(folder, entries)) return listed;
  // The directory's own entry comes first, even for a root, which has none.
  if (mask & kAttrDirectory) names.emplace_back(".");
  for (ListedEntry& entry : entries)
    if (MaskAdmits(mask, entry.attributes)) names.push_back(std::move(entry.name));
  return kNoError;
}

Err Win32FileSystem::attributes(std::string_view path, unsigned& attributes) {
  attributes = kAttrNormal;
  std::string checked;
  if (Err e = CheckedPath(path, checked)) return e;
  return Attributes(checked, attributes);
}

Err Win32FileSystem::setAttributes(std::string_view path, unsigned attributes) {
  std::string checked;
  if (Err e = CheckedPath(path, checked)) return e;
  const DWORD wanted = attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive);
  if (!SetFileAttributesA(checked.c_str(), wanted != 0 ? wanted : FILE_ATTRIBUTE_NORMAL)) return LastError();
  return kNoError;
}

Err Win32FileSystem::remove(std::string_view path) {
  std::string checked;
  if (Err e = CheckedPath(path, checked)) return e;
  unsigned attributes = 0;
  if (Err e = Attributes(checked, attributes)) return e;
  if (attributes & kAttrDirectory) return kFileNotFound;
  // Read-only and in use are refused by Windows itself (70).
  if (!DeleteFileA(checked.c_str())) return LastError();
  return kNoError;
}

Err Win32FileSystem::removeDirectory(std::string_view path) {
  std::string checked;
  if (Err e = CheckedPath(path, checked)) return e;
  unsigned attributes = 0;
  Err e = Attributes(checked, attributes);
  if (e == kFileNotFound || e == kPathNotFound || (!e && !(attributes & kAttrDirectory))) return kPathNotFound;
  if (e) return e;
  if (!RemoveDirectoryA(checked.c_str())) return LastError();
  return kNoError;
}

Err Win32FileSystem::openForReading(std::string_view path, FileHandle& handle) {
  std::string checked;
  if (Err e = CheckedPath(path, checked)) return e;
  HANDLE file = INVALID_HANDLE_VALUE;
  if (Err e = OpenFile(checked, file)) return e;
  handle = ++lastHandle_;
  open_[handle] = file;
  return kNoError;
}

Err Win32FileSystem::close(FileHandle handle) {
  auto found = open_.find(handle);
  if (found == open_.end()) return kBadFileNameOrNumber;
  CloseHandle(found->second);
  open_.erase(found);
  return kNoError;
}

void Win32FileSystem::closeAll() {
  for (const auto& [number, file] : open_) CloseHandle(file);
  open_.clear();
}

Err Win32FileSystem::length(std::string_view path, std::uint64_t& bytes) {
  bytes = 0;
  std::string checked;
  if (Err e = CheckedPath(path, checked)) return e;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (Err e = Details(checked, data)) return e;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kFileNotFound;
  bytes = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  return kNoError;
}

Err Win32FileSystem::modified(std::string_view path, FileTime& time) {
  time = FileTime{};
  std::string checked;
  if (Err e = CheckedPath(path, checked)) return e;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (Err e = Details(checked, data)) return e;
  if (!LocalFileTime(data.ftLastWriteTime, time)) return LastError();
  return kNoError;
}

Err Win32FileSystem::readAll(std::string_view path, std::string& content) {
  content.clear();
  std::string checked;
  if (Err e = CheckedPath(path, checked)) return e;
  HANDLE file = INVALID_HANDLE_VALUE;
  if (Err e = OpenFile(checked, file)) return e;
  char buffer[65536];
  Err e = kNoError;
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      e = LastError();
      content.clear();
      break;
    }
    if (n == 0) break;
    content.append(buffer, n);
  }
  CloseHandle(file);
  return e;
}

Err Win32FileSystem::writeAll(std::string_view path, std::string_view content) {
  std::string checked;
  if (Err e = CheckedPath(path, checked)) return e;
  if (NamesContents(checked)) return kPathFileAccessError;
  unsigned attributes = 0;
  Err e = Attributes(checked, attributes);
  if (e && e != kFileNotFound) return e;
  const bool exists = !e;
  if (exists && (attributes & kAttrDirectory)) return kPathFileAccessError;
  if (exists && (attributes & kAttrReadOnly)) return kPermissionDenied;
  return ReplaceWholeFile(checked, content, exists ? attributes : kAttrNormal, exists);
}

Err Win32FileSystem::copy(std::string_view from, std::string_view to) {
  std::string content;
  if (Err e = readAll(from, content)) return e;
  return writeAll(to, content);
}

}  // namespace removecb
