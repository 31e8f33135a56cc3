// The faces FLTK draws window text in.
#pragma once

#include <FL/Enumerations.H>

#include <string_view>

namespace removecb {

// The look-alikes of the platform's fonts where they are installed
// (Debian's fonts-wine) and render at the sizes in use: MS Sans Serif, the
// windows' default font, for FLTK's sans serif; for the message boxes of
// Windows 3.x its bold System font at its own size. Otherwise Helvetica,
// which fontconfig resolves to a face with Helvetica's metrics: close to the
// platform's narrow window font, so texts fit the widths their windows give
// them.
void UseWindowsFaces(std::string_view windowsVersion);

struct Face {
  Fl_Font font;
  int pixels;
};
// What message boxes draw their text and buttons in.
Face MessageBoxFace(int defaultPixels);

}  // namespace removecb
