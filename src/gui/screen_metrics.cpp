#include "gui/screen_metrics.h"

#include <FL/Fl.H>

#include <cmath>

namespace removecb {

namespace {
constexpr double kTwipsPerInch = 1440;
constexpr double kFallbackDpi = 96;
// X servers without a monitor (Xvfb, some VNC servers) report sizes in
// millimetres that give absurd resolutions.
constexpr double kLowestDpi = 48;
constexpr double kHighestDpi = 480;
// The default window text of the platform: 8 point.
constexpr int kDefaultPoints = 8;
constexpr double kPointsPerInch = 72;

// Whole dots per inch, as the platform's resolutions are: a screen's size in
// millimetres makes 96 dpi come out as 95.97.
double Plausible(double dpi) {
  return dpi >= kLowestDpi && dpi <= kHighestDpi ? std::round(dpi) : kFallbackDpi;
}

int Round(double value) { return static_cast<int>(std::lround(value)); }
}  // namespace

ScreenMetrics ScreenMetrics::FromDisplay() {
  float h = 0, v = 0;
  Fl::screen_dpi(h, v);
  return ScreenMetrics(Plausible(h), Plausible(v));
}

int ScreenMetrics::xPixels(int twips) const { return Round(twips * dpiX_ / kTwipsPerInch); }
int ScreenMetrics::yPixels(int twips) const { return Round(twips * dpiY_ / kTwipsPerInch); }
int ScreenMetrics::xTwips(int pixels) const { return Round(pixels * kTwipsPerInch / dpiX_); }
int ScreenMetrics::yTwips(int pixels) const { return Round(pixels * kTwipsPerInch / dpiY_); }

int ScreenMetrics::fontPixels(int points) const {
  return Round((points > 0 ? points : kDefaultPoints) * dpiY_ / kPointsPerInch);
}

}  // namespace removecb
