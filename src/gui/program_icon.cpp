#include "gui/program_icon.h"

#include <FL/Fl_Pixmap.H>
#include <FL/Fl_RGB_Image.H>

#include "gui/program_icon_xpm.h"

namespace removecb {

const Fl_RGB_Image& ProgramIcon() {
  static const Fl_Pixmap pixmap(kProgramIconXpm);
  static const Fl_RGB_Image image(&pixmap);  // transparent pixels keep their alpha
  return image;
}

}  // namespace removecb
