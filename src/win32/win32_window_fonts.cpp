/*
 * Turns a font definition into a GDI font, creating one per definition and handing out the cached
 * handle afterwards; the handles belong to this cache, so callers must not delete them.
 */
#include "win32/win32_window_fonts.h"

namespace removecb {

namespace {
constexpr const char* kDefaultFace = "MS Sans Serif";
constexpr int kDefaultPoints = 8;
}  // namespace

Win32WindowFonts::~Win32WindowFonts() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

HFONT Win32WindowFonts::font(const FontDef& def) {
  Key key{def.face, def.points, def.bold};
  if (auto at = fonts_.find(key); at != fonts_.end()) return at->second;
  LOGFONTA wanted{};
  wanted.lfHeight = metrics_.fontHeight(def.points > 0 ? def.points : kDefaultPoints);
  wanted.lfWeight = def.bold ? FW_BOLD : FW_NORMAL;
  wanted.lfCharSet = ANSI_CHARSET;
  std::string face = def.face.empty() ? kDefaultFace : def.face;
  face.copy(wanted.lfFaceName, sizeof wanted.lfFaceName - 1);
  HFONT made = CreateFontIndirectA(&wanted);
  // The stock font stays out of the map, so the destructor deletes only fonts created here and a
  // later call tries again.
  if (made == nullptr) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts_[key] = made;
  return made;
}

}  // namespace removecb
