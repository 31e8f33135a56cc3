/*
 * Creates owner-drawn push buttons whose keyboard messages go to the form, and paints them.
 * CreatePushButton puts ButtonProcedure in front of the system's procedure and keeps the latter in
 * the button's user data, so that slot must not be used for anything else.
 */
#include "win32/win32_window_button.h"

#include <string>

#include "win32/win32_window_keys.h"

namespace removecb {

namespace {

constexpr int kFocusInset = 3;

LRESULT CALLBACK ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  // The button neither presses itself on Space nor loses a key: the form's
  // key preview and the program see every key first.
  if (IsKeyboardMessage(message)) return SendMessageA(GetParent(button), message, wParam, lParam);
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(button, GWLP_USERDATA));
  return CallWindowProcA(original, button, message, wParam, lParam);
}

}  // namespace

HWND CreatePushButton(HWND form, int id, const RECT& at, HINSTANCE instance) {
  // Created without WS_VISIBLE, so it stays hidden until shown. BS_OWNERDRAW makes Windows send
  // the form WM_DRAWITEM instead of painting.
  HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_OWNERDRAW, at.left, at.top, at.right - at.left,
                                at.bottom - at.top, form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                instance, nullptr);
  if (button == nullptr) return nullptr;
  LONG_PTR original = SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProcedure));
  // ButtonProcedure calls whatever is stored here, so this must be set before the button gets its
  // next message.
  SetWindowLongPtrA(button, GWLP_USERDATA, original);
  return button;
}

void DrawPushButton(const DRAWITEMSTRUCT& item, std::string_view text, bool focused) {
  HDC dc = item.hDC;
  RECT face = item.rcItem;
  bool pushed = (item.itemState & ODS_SELECTED) != 0;
  if (focused) {
    FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Makes room for the black frame: with the item at 0, the face starts at 1 and the dotted
    // rectangle below at 4.
    InflateRect(&face, -1, -1);
  }
  DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

  RECT label = face;
  // The label moves with the pressed face.
  if (pushed) OffsetRect(&label, 1, 1);
  HGDIOBJ before = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  std::string shown(text);
  DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // Puts back the font that the device context came with.
  SelectObject(dc, before);

  if (focused) {
    RECT dotted = face;
    InflateRect(&dotted, -kFocusInset, -kFocusInset);
    DrawFocusRect(dc, &dotted);
  }
}

}  // namespace removecb
