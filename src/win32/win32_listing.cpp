/*
 * Reads directory entries through a search object that closes its handle on every way out.
 * FindEntry takes the first match alone, while ListEntries walks them all, then sorts them. An
 * error from a search becomes an Err, except where it only means that nothing matched.
 */
#include "win32/win32_listing.h"

#include <windows.h>

#include <algorithm>

#include "common/ansi.h"
#include "platform/file_system.h"
#include "win32/win32_errors.h"

namespace removecb {

namespace {

// The mask is applied to Win32's bits directly, so others, such as compressed, are dropped.
constexpr unsigned long kKnown = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;

class Search {
 public:
  explicit Search(const std::string& pattern) : handle_(FindFirstFileA(pattern.c_str(), &data_)) {}
  ~Search() {
    if (found()) FindClose(handle_);
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  bool found() const { return handle_ != INVALID_HANDLE_VALUE; }
  const WIN32_FIND_DATAA& entry() const { return data_; }
  bool next() { return FindNextFileA(handle_, &data_) != 0; }

 private:
  // Must stay declared before handle_: members are initialised in this order, and the other way
  // round data_{} would wipe the entry that FindFirstFileA had just stored.
  WIN32_FIND_DATAA data_{};
  HANDLE handle_;
};

bool IsNothingThere(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_NO_MORE_FILES;
}

}  // namespace

unsigned KnownAttributes(unsigned long win32Attributes) { return static_cast<unsigned>(win32Attributes & kKnown); }

Err FindEntry(const std::string& path, unsigned& attributes, std::string& name) {
  name.clear();
  attributes = 0;
  Search search(path);
  if (!search.found()) {
    const DWORD code = GetLastError();
    return IsNothingThere(code) ? kNoError : ErrorFromWin32(code);
  }
  name = search.entry().cFileName;
  attributes = KnownAttributes(search.entry().dwFileAttributes);
  return kNoError;
}

Err ListEntries(const std::string& directory, std::vector<ListedEntry>& entries) {
  entries.clear();
  Search search(directory + "*");
  if (!search.found()) {
    // A root with nothing in it has no "." either.
    const DWORD code = GetLastError();
    // A missing path is an error here, unlike in FindEntry, as the directory itself should exist.
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES ? kNoError : ErrorFromWin32(code);
  }
  do {
    const std::string_view name = search.entry().cFileName;
    if (name != "." && name != "..")
      entries.push_back({std::string(name), KnownAttributes(search.entry().dwFileAttributes)});
  } while (search.next());
  // FindNextFileA also returns false on a real failure; a list cut short that way is dropped
  // rather than returned as complete.
  if (GetLastError() != ERROR_NO_MORE_FILES) {
    entries.clear();
    return LastError();
  }
  std::sort(entries.begin(), entries.end(),
            [](const ListedEntry& a, const ListedEntry& b) { return ListsBefore(a.name, b.name); });
  return kNoError;
}

bool ListsBefore(std::string_view a, std::string_view b) {
  const std::string upperA = ToAnsiUpper(a), upperB = ToAnsiUpper(b);
  // "a.txt" and "A.TXT" tie in upper case, so the bytes decide and "A.TXT" comes first.
  if (upperA != upperB) return upperA < upperB;
  return a < b;
}

}  // namespace removecb
