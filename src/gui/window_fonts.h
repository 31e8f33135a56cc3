// The faces FLTK draws window text in.
#pragma once

#include <string_view>

namespace removecb {

// The look-alikes of the Windows version's own window font where they are
// installed (Debian's fonts-wine: System for Windows 3.x, MS Sans Serif from
// Windows 95 on); otherwise Helvetica, which fontconfig resolves to a face
// with Helvetica's metrics: close to the platform's narrow window font, so
// texts fit the widths their windows give them.
void UseWindowsFaces(std::string_view windowsVersion);

}  // namespace removecb
