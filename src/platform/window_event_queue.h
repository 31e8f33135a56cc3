// The user's events as a toolkit reported them, kept until the program takes
// them from its own frames: program handlers may end the program by
// throwing, and no exception may cross a toolkit's frames.
#pragma once

#include <deque>
#include <string>

#include "platform/forms.h"
#include "platform/window_system.h"

namespace removecb {

struct WindowEvent {
  enum class Kind { Click, Key, Close };
  Kind kind = Kind::Click;
  Form* form = nullptr;
  std::string control;  // clicks
  KeyEvent key;         // keys
};

class WindowEventQueue {
 public:
  void push(WindowEvent event) { events_.push_back(std::move(event)); }
  bool empty() const { return events_.empty(); }
  // The events of a form that goes away.
  void drop(const Form& form);
  // Hands every event to the target, oldest first.
  void deliver(EventTarget* target);

 private:
  std::deque<WindowEvent> events_;
};

}  // namespace removecb
