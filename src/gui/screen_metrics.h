// Twips to pixels and back at the display's resolution, and the font sizes
// of the program's windows in pixels.
#pragma once

namespace removecb {

class ScreenMetrics {
 public:
  // Reads the resolution of the default screen; 96 dpi where the display
  // reports none that makes sense.
  static ScreenMetrics FromDisplay();
  explicit ScreenMetrics(double dpiX = 96, double dpiY = 96) : dpiX_(dpiX), dpiY_(dpiY) {}

  int xPixels(int twips) const;
  int yPixels(int twips) const;
  int xTwips(int pixels) const;
  int yTwips(int pixels) const;
  int fontPixels(int points) const;  // 0: the default size of window text

 private:
  double dpiX_, dpiY_;
};

}  // namespace removecb
