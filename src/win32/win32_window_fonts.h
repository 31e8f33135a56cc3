// The fonts of the program's windows: the platform's message font where a
// definition names none, else the face, size and weight it names.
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
  explicit Win32WindowFonts(const Win32WindowMetrics& metrics);
  ~Win32WindowFonts();
  Win32WindowFonts(const Win32WindowFonts&) = delete;
  Win32WindowFonts& operator=(const Win32WindowFonts&) = delete;

  // Made once, kept until the window system goes.
  HFONT font(const FontDef& def);

 private:
  using Key = std::tuple<std::string, int, bool>;
  const Win32WindowMetrics& metrics_;
  LOGFONTA message_{};
  std::map<Key, HFONT> fonts_;
};

}  // namespace removecb
