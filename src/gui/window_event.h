// A user's event as FLTK reported it, kept until the program takes it from
// its own frame: program handlers may end the program by throwing, and no
// exception may cross FLTK's frames.
#pragma once

#include <functional>
#include <string>

#include "platform/forms.h"

namespace removecb {

struct WindowEvent {
  enum class Kind { Click, Key, Close };
  Kind kind = Kind::Click;
  Form* form = nullptr;
  std::string control;  // clicks
  KeyEvent key;         // keys
};

using EventSink = std::function<void(WindowEvent)>;

}  // namespace removecb
