// Where an FLTK window hands the user's events: the window system's queue.
#pragma once

#include <functional>

#include "platform/window_event_queue.h"

namespace removecb {

using EventSink = std::function<void(WindowEvent)>;

}  // namespace removecb
