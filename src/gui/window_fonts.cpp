#include "gui/window_fonts.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>

#include <string>

namespace removecb {

namespace {

constexpr const char* kWineFonts = "/usr/share/wine/fonts";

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

}  // namespace

void UseWindowsFaces(std::string_view windowsVersion) {
  // FLTK's face names: the first character gives the style, blank for
  // regular, B for bold. Names stay alive: FLTK keeps the pointer.
  static std::string regular = " Helvetica", bold = "BHelvetica";
  FcInit();
  FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(kWineFonts));
  // Windows 3.x draws its windows' text in the bold System font.
  const bool windows3 = windowsVersion < "3.95";
  const char* family = windows3 ? "System" : "MS Sans Serif";
  if (!windowsVersion.empty() && HaveFamily(family)) {
    regular = std::string(windows3 ? "B" : " ") + family;
    bold = std::string("B") + family;
  }
  Fl::set_font(FL_HELVETICA, regular.c_str());
  Fl::set_font(FL_HELVETICA_BOLD, bold.c_str());
}

}  // namespace removecb
