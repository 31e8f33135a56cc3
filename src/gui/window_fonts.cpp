#include "gui/window_fonts.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

namespace removecb {

void UseHelveticaFaces() {
  // FLTK's face names: the first character gives the style, blank for
  // regular, B for bold.
  Fl::set_font(FL_HELVETICA, " Helvetica");
  Fl::set_font(FL_HELVETICA_BOLD, "BHelvetica");
}

}  // namespace removecb
