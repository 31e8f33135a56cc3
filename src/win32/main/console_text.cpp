#include "win32/main/console_text.h"

#include <windows.h>

#include <iostream>
#include <string>

namespace removecb {

void ShowText(std::string_view text) {
  // A program of the GUI subsystem started from Explorer has no standard
  // output at all.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) {
    std::cout << text << std::flush;
    return;
  }
  MessageBoxA(nullptr, std::string(text).c_str(), "Uninstall Cram-Box", MB_OK);
}

}  // namespace removecb
