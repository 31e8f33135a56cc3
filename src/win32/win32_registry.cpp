/*
 * Maps the program's key numbers to Win32 handles and Win32's results to the old registration
 * codes. openKey adds a handle to the open_ table, the other calls look their key up there through
 * handleOf, and closeKey removes it. The classes root stands outside the table and is not closed.
 */
#include "win32/win32_registry.h"

#include <algorithm>
#include <string>

namespace removecb {

namespace {

// Win32's results as the 16-bit registration database's.
long FromWin32(LONG result) {
  // Codes not listed, ERROR_MORE_DATA among them, count as a bad database.
  switch (result) {
    case ERROR_SUCCESS: return kRegSuccess;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BADKEY:
    case ERROR_INVALID_HANDLE:
    case ERROR_KEY_DELETED:
      return kRegBadKey;
    case ERROR_ACCESS_DENIED:
    case ERROR_CANTWRITE:
    case ERROR_WRITE_PROTECT:
      return kRegCantWrite;
    default:
      return kRegBadDb;
  }
}

std::string Terminated(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

// False also when the key cannot be opened or queried, so deleteKey removes a tree only after
// subkeys were really counted.
bool HasSubkeys(HKEY key, const std::string& subKey) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(key, subKey.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0;
  const LONG result = RegQueryInfoKeyA(opened, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(opened);
  return result == ERROR_SUCCESS && subkeys > 0;
}

}  // namespace

Win32Registry::~Win32Registry() {
  // Closes the handles that callers left open.
  for (const auto& [number, handle] : open_) RegCloseKey(handle);
}

HKEY Win32Registry::handleOf(RegKey key) const {
  if (key == kClassesRoot) return HKEY_CLASSES_ROOT;
  auto found = open_.find(key);
  return found == open_.end() ? nullptr : found->second;
}

long Win32Registry::openKey(RegKey key, std::string_view subKey, RegKey& result) {
  result = 0;
  HKEY parent = handleOf(key);
  if (parent == nullptr) return kRegBadKey;
  HKEY opened = nullptr;
  // Read and write, as the 16-bit call opened every key; read alone where
  // writing is not allowed.
  LONG status = RegOpenKeyExA(parent, Terminated(subKey).c_str(), 0, KEY_READ | KEY_WRITE, &opened);
  if (status == ERROR_ACCESS_DENIED) status = RegOpenKeyExA(parent, Terminated(subKey).c_str(), 0, KEY_READ, &opened);
  if (status != ERROR_SUCCESS) return FromWin32(status);
  // Numbers only count up and are not given back on closing, so a stale number finds no entry
  // instead of another key.
  result = nextKey_++;
  open_[result] = opened;
  return kRegSuccess;
}

long Win32Registry::queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) {
  HKEY parent = handleOf(key);
  if (parent == nullptr) return kRegBadKey;
  const std::string name = Terminated(subKey);
  // The whole value first; the caller's buffer gets as much as fits.
  LONG size = 0;
  // With no buffer, the call only reports the size, its terminating NUL included.
  LONG status = RegQueryValueA(parent, name.c_str(), nullptr, &size);
  if (status != ERROR_SUCCESS) return FromWin32(status);
  std::string text(static_cast<std::size_t>(std::max<LONG>(size, 1)), '\0');
  // If the value has grown since the first call, this fails and the caller gets kRegBadDb.
  status = RegQueryValueA(parent, name.c_str(), text.data(), &size);
  if (status != ERROR_SUCCESS) return FromWin32(status);
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  // No room even for the NUL: the buffer is left alone and the call still succeeds.
  if (length <= 0) {
    length = 0;
    return kRegSuccess;
  }
  // One byte is kept for the NUL. With length 5 and the text "ABCDEFG", n is 4, value starts with
  // "ABCD" and a NUL, and length becomes 5; the cut is not reported. A longer buffer keeps its
  // bytes after the NUL.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length) - 1);
  if (value.size() < n + 1) value.resize(n + 1);
  value.replace(0, n, text, 0, n);
  value[n] = '\0';
  length = static_cast<long>(n + 1);
  return kRegSuccess;
}

long Win32Registry::setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                             std::uint32_t) {
  HKEY parent = handleOf(key);
  if (parent == nullptr) return kRegBadKey;
  if (type != kRegSz) return kRegCantWrite;
  // The text ends at its first NUL; Win32 does not look at the length either.
  const std::string text = Terminated(data);
  return FromWin32(RegSetValueA(parent, Terminated(subKey).c_str(), REG_SZ, text.c_str(),
                                static_cast<DWORD>(text.size())));
}

long Win32Registry::closeKey(RegKey key) {
  if (key == kClassesRoot) return kRegSuccess;
  auto found = open_.find(key);
  if (found == open_.end()) return kRegBadKey;
  const LONG status = RegCloseKey(found->second);
  // The entry goes even if RegCloseKey failed, so the same handle is not closed twice.
  open_.erase(found);
  return FromWin32(status);
}

long Win32Registry::deleteKey(RegKey key, std::string_view subKey) {
  HKEY parent = handleOf(key);
  if (parent == nullptr) return kRegBadKey;
  const std::string name = Terminated(subKey);
  // Never the key itself: an empty name would empty the open key.
  if (name.empty()) return kRegBadKey;
  LONG status = RegDeleteKeyA(parent, name.c_str());
  // Access denied can mean subkeys or missing rights; only the first leads to deleting the tree.
  if (status == ERROR_ACCESS_DENIED && HasSubkeys(parent, name)) status = RegDeleteTreeA(parent, name.c_str());
  return FromWin32(status);
}

}  // namespace removecb
