/*
 * Rebuilds a parsed path as Win32 text: the drive's root, then the names joined by single
 * separators, so names A and B on drive C give "C:\A\B". On an error the result stays empty.
 */
#include "win32/win32_path.h"

#include <windows.h>

#include "platform/windows_path.h"

namespace removecb {

Err ToWin32Path(std::string_view path, Win32Path& result) {
  result = Win32Path{};
  WindowsPath parsed;
  if (Err e = ParseWindowsPath(path, parsed)) return e;
  const std::string root = std::string(1, parsed.drive) + ":\\";
  if (GetDriveTypeA(root.c_str()) == DRIVE_NO_ROOT_DIR) return kDeviceUnavailable;
  result.text = root;
  for (std::size_t i = 0; i < parsed.names.size(); ++i) {
    if (i > 0) result.text += '\\';
    result.text += parsed.names[i];
  }
  result.root = parsed.names.empty();
  result.contents = parsed.directoryText;
  return kNoError;
}

}  // namespace removecb
