// The program's icon as FLTK draws it, from the pixels generated out of
// resources/cram-box-icon.txt.
#pragma once

class Fl_RGB_Image;

namespace removecb {

const Fl_RGB_Image& ProgramIcon();

}  // namespace removecb
