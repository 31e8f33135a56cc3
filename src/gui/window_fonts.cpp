#include "gui/window_fonts.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>


namespace removecb {

namespace {

constexpr const char* kWineFonts = "/usr/share/wine/fonts";
// The look-alikes are bitmap faces, which Debian's fontconfig leaves out
// unless told to take them.
constexpr const char* kTakeLookAlikes =
    "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig><selectfont><acceptfont>"
    "<pattern><patelt name=\"family\"><string>System</string></patelt></pattern>"
    "<pattern><patelt name=\"family\"><string>MS Sans Serif</string></patelt></pattern>"
    "</acceptfont></selectfont></fontconfig>";

// Whether fontconfig has a face of exactly this family.
bool HaveFamily(const char* family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* found = FcFontList(nullptr, pattern, fields);
  const bool have = found != nullptr && found->nfont > 0;
  if (found) FcFontSetDestroy(found);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(pattern);
  return have;
}

// FLTK's face of the System font.
constexpr Fl_Font kSystemFace = FL_FREE_FONT;
// The System font's own size: scaled, a bitmap face breaks its letters.
constexpr int kSystemPixels = 16;

bool gSystemMessages = false;

}  // namespace

void UseWindowsFaces(std::string_view windowsVersion) {
  // FLTK's face names: the first character gives the style, blank for
  // regular, B for bold.
  FcInit();
  FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kTakeLookAlikes), FcFalse);
  FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(kWineFonts));
  const bool lookAlike = !windowsVersion.empty() && HaveFamily("MS Sans Serif");
  Fl::set_font(FL_HELVETICA, lookAlike ? " MS Sans Serif" : " Helvetica");
  Fl::set_font(FL_HELVETICA_BOLD, lookAlike ? "BMS Sans Serif" : "BHelvetica");
  gSystemMessages = !windowsVersion.empty() && windowsVersion < "3.95" && HaveFamily("System");
  if (gSystemMessages) Fl::set_font(kSystemFace, "BSystem");
}

Face MessageBoxFace(int defaultPixels) {
  return gSystemMessages ? Face{kSystemFace, kSystemPixels} : Face{FL_HELVETICA, defaultPixels};
}

}  // namespace removecb
