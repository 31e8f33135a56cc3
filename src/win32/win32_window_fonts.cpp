#include "win32/win32_window_fonts.h"

#include <cstring>

namespace removecb {

Win32WindowFonts::Win32WindowFonts(const Win32WindowMetrics& metrics) : metrics_(metrics) {
  NONCLIENTMETRICSA nonClient{};
  nonClient.cbSize = sizeof nonClient;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof nonClient, &nonClient, 0))
    message_ = nonClient.lfMessageFont;
  else
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof message_, &message_);
}

Win32WindowFonts::~Win32WindowFonts() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

HFONT Win32WindowFonts::font(const FontDef& def) {
  Key key{def.face, def.points, def.bold};
  if (auto at = fonts_.find(key); at != fonts_.end()) return at->second;
  LOGFONTA wanted = message_;
  if (!def.face.empty()) {
    std::memset(wanted.lfFaceName, 0, sizeof wanted.lfFaceName);
    def.face.copy(wanted.lfFaceName, sizeof wanted.lfFaceName - 1);
    wanted.lfCharSet = ANSI_CHARSET;
  }
  if (def.points > 0) {
    wanted.lfHeight = metrics_.fontHeight(def.points);
    wanted.lfWidth = 0;
  }
  if (def.bold) wanted.lfWeight = FW_BOLD;
  HFONT made = CreateFontIndirectA(&wanted);
  if (made == nullptr) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts_[key] = made;
  return made;
}

}  // namespace removecb
