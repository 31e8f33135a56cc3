/*
 * Measures the screen's resolution and works out the outer window needed for a client area given
 * in twips. StylesOf serves both the window's creation and OuterRect, so the frame that is
 * measured is the frame that is made.
 */
#include "win32/win32_window_metrics.h"

namespace removecb {

Win32WindowMetrics Win32WindowMetrics::FromScreen() {
  constexpr int kFallbackDpi = 96;
  HDC screen = GetDC(nullptr);
  int x = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  int y = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return Win32WindowMetrics(x > 0 ? x : kFallbackDpi, y > 0 ? y : kFallbackDpi);
}

FrameStyles StylesOf(FrameStyle frame) {
  switch (frame) {
    case FrameStyle::Sizable:
      return {WS_OVERLAPPEDWINDOW, 0};
    case FrameStyle::None:
      return {WS_POPUP, 0};
    case FrameStyle::FixedDialog:
      // A title bar and the double border, no system menu and so no boxes.
      return {WS_OVERLAPPED | WS_CAPTION, WS_EX_DLGMODALFRAME};
  }
  return {};
}

RECT OuterRect(const FormDef& def, const Win32WindowMetrics& metrics, int left, int top) {
  // At 96 dpi a client width of 3960 twips becomes 3960 * 96 / 1440 = 264 pixels; the frame is
  // then added outside it.
  RECT rect{left, top, left + metrics.xPixels(def.clientWidth), top + metrics.yPixels(def.clientHeight)};
  FrameStyles styles = StylesOf(def.frame);
  AdjustWindowRectEx(&rect, styles.style, FALSE, styles.exStyle);
  return rect;
}

}  // namespace removecb
