// FLTK's key events as the platform's virtual-key codes.
#pragma once

#include "platform/forms.h"

namespace removecb {

// The key of the current FLTK event with its modifiers; code 0 for a key
// the platform has no code for.
KeyEvent CurrentKeyEvent();

// fltkKey is what Fl::event_key() reports.
int VirtualKeyCode(int fltkKey);

}  // namespace removecb
