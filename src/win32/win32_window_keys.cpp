/*
 * Turns key-down messages into key events and recognises the whole range of keyboard messages, so
 * that the form window can queue presses and swallow the rest.
 */
#include "win32/win32_window_keys.h"

namespace removecb {

namespace {
constexpr LPARAM kAltDown = 1 << 29;  // the context code of a key message
// GetKeyState sets the high bit for a held key, which makes the result negative.
bool Down(int key) { return GetKeyState(key) < 0; }
}  // namespace

std::optional<KeyEvent> KeyPressOf(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return std::nullopt;
  return KeyEvent{.code = static_cast<int>(wParam),
                  .shift = Down(VK_SHIFT),
                  .ctrl = Down(VK_CONTROL),
                  .alt = (lParam & kAltDown) != 0};
}

bool IsKeyboardMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace removecb
