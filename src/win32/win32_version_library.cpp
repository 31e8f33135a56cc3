#include "win32/win32_version_library.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/version_data32.h"
#include "win32/win32_errors.h"

namespace removecb {

namespace {

bool HasNoVersionData(DWORD code) {
  switch (code) {
    case ERROR_RESOURCE_DATA_NOT_FOUND:
    case ERROR_RESOURCE_TYPE_NOT_FOUND:
    case ERROR_RESOURCE_NAME_NOT_FOUND:
    case ERROR_RESOURCE_LANG_NOT_FOUND:
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT:
      return true;
    default:
      return false;
  }
}

// Where the search for a module finds the file: the program's folder, the
// system folders, the Windows folder, the PATH.
bool Exists(const std::string& file) {
  char found[MAX_PATH + 1];
  return SearchPathA(nullptr, file.c_str(), nullptr, sizeof found, found, nullptr) != 0;
}

// The Windows 95 family says "file not found" for a file without version
// data too.
Err Failed(const std::string& file) {
  const DWORD code = GetLastError();
  if (HasNoVersionData(code) || (code == ERROR_FILE_NOT_FOUND && Exists(file))) return kNoError;
  return ErrorFromWin32(code);
}

// The version data of the file as Win32 gives it; empty with no error when
// it has none.
Err ReadVersionData(const std::string& file, std::string& data) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
  if (size == 0) return Failed(file);
  data.assign(size, '\0');
  if (!GetFileVersionInfoA(file.c_str(), 0, size, data.data())) {
    data.clear();
    return Failed(file);
  }
  return kNoError;
}

}  // namespace

Err Win32VersionLibrary::fileVersionInfo(std::string_view file, std::uint32_t, std::uint32_t length,
                                         std::string& buffer) {
  std::string data;
  if (Err e = ReadVersionData(std::string(file.substr(0, file.find('\0'))), data)) return e;
  const std::string layout16 = VersionDataInLayout16(data);
  const std::size_t count = std::min({layout16.size(), static_cast<std::size_t>(length), buffer.size()});
  std::copy_n(layout16.begin(), count, buffer.begin());
  return kNoError;
}

}  // namespace removecb
