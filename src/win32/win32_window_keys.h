// Key messages as the program's key events: Win32's virtual-key codes are
// the program's own.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/forms.h"

namespace removecb {

// A key press (WM_KEYDOWN or WM_SYSKEYDOWN) with the state of Shift, Ctrl
// and Alt when it was sent; nothing for any other message.
std::optional<KeyEvent> KeyPressOf(UINT message, WPARAM wParam, LPARAM lParam);

// Every message of the keyboard: presses, releases and the characters that
// translation makes of them.
bool IsKeyboardMessage(UINT message);

}  // namespace removecb
