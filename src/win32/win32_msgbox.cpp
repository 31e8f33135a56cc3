#include "win32/win32_msgbox.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace removecb {

int ShowMessageBox(std::string_view text, int style, std::string_view title) {
  // Owned by the program's active window, which it disables and activates
  // again when answered; with none active, it disables every window of the
  // thread.
  HWND owner = GetActiveWindow();
  int answer = MessageBoxA(owner, std::string(text).c_str(), std::string(title).c_str(),
                           static_cast<UINT>(style) | (owner == nullptr ? MB_TASKMODAL : 0));
  if (answer == 0)
    throw std::runtime_error("a message box could not be shown (error " + std::to_string(GetLastError()) + ")");
  return answer;
}

}  // namespace removecb
