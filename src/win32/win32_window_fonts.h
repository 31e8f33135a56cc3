// The fonts of the program's windows: the face, size and weight a
// definition names; where it names none, the 8-point MS Sans Serif of the
// Windows dialogs that the windows were laid out for.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/forms.h"
#include "win32/win32_window_metrics.h"

namespace removecb {

class Win32WindowFonts {
 public:
  explicit Win32WindowFonts(const Win32WindowMetrics& metrics) : metrics_(metrics) {}
  ~Win32WindowFonts();
  Win32WindowFonts(const Win32WindowFonts&) = delete;
  Win32WindowFonts& operator=(const Win32WindowFonts&) = delete;

  // Made once, kept until the window system goes.
  HFONT font(const FontDef& def);

 private:
  using Key = std::tuple<std::string, int, bool>;
  const Win32WindowMetrics& metrics_;
  std::map<Key, HFONT> fonts_;
};

}  // namespace removecb
