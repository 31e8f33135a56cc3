// Twips to pixels and back at the display's resolution, and the Win32
// styles and outer size of each frame style.
#pragma once

#include <windows.h>

#include "platform/forms.h"

namespace removecb {

class Win32WindowMetrics {
 public:
  // The resolution the screen reports (LOGPIXELSX and LOGPIXELSY).
  static Win32WindowMetrics FromScreen();
  Win32WindowMetrics(int dpiX, int dpiY) : dpiX_(dpiX), dpiY_(dpiY) {}

  int xPixels(int twips) const { return MulDiv(twips, dpiX_, kTwipsPerInch); }
  int yPixels(int twips) const { return MulDiv(twips, dpiY_, kTwipsPerInch); }
  int xTwips(int pixels) const { return MulDiv(pixels, kTwipsPerInch, dpiX_); }
  int yTwips(int pixels) const { return MulDiv(pixels, kTwipsPerInch, dpiY_); }
  // A font's height in pixels, negative: the character height, as
  // CreateFont takes it.
  int fontHeight(int points) const { return -MulDiv(points, dpiY_, kPointsPerInch); }

 private:
  static constexpr int kTwipsPerInch = 1440;
  static constexpr int kPointsPerInch = 72;
  int dpiX_, dpiY_;
};

struct FrameStyles {
  DWORD style = 0, exStyle = 0;
};
FrameStyles StylesOf(FrameStyle frame);

// The window's rectangle on the screen for a client area at left, top
// (pixels) of the definition's size, with the frame of its style.
RECT OuterRect(const FormDef& def, const Win32WindowMetrics& metrics, int left, int top);

}  // namespace removecb
