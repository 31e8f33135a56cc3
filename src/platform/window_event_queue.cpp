/*
 * Keeps window events in order and hands them out until none is left, those pushed during delivery
 * included.
 */
#include "platform/window_event_queue.h"

#include <stdexcept>

namespace removecb {

// Forms are matched by address, so this must run before the form is destroyed.
void WindowEventQueue::drop(const Form& form) {
  std::erase_if(events_, [&](const WindowEvent& event) { return event.form == &form; });
}

void WindowEventQueue::deliver(EventTarget* target) {
  if (target == nullptr) throw std::logic_error("window events without a target");
  // One at a time: a handler may process events itself, deep inside.
  while (!events_.empty()) {
    // Taken out before its handler runs, so that a nested deliver or a throwing handler does not
    // bring it up again.
    WindowEvent event = std::move(events_.front());
    events_.pop_front();
    switch (event.kind) {
      case WindowEvent::Kind::Click: target->click(*event.form, event.control); break;
      case WindowEvent::Kind::Key: target->key(*event.form, event.key); break;
      case WindowEvent::Kind::Close: target->close(*event.form); break;
    }
  }
}

}  // namespace removecb
