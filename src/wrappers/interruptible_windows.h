// Interrupt requests (Ctrl+C) as the user's own actions: the first presses
// the button that Esc presses in the active window (Cancel in the progress
// window, No in the confirmation window) as soon as the program looks at its
// windows; the second ends the program after its current step, with the
// outcome of an exit the user chose.
#pragma once

#include <vector>

#include "platform/interrupts.h"
#include "platform/journal.h"
#include "wrappers/window_system_wrapper.h"

namespace removecb {

class InterruptibleWindows final : public WindowSystemWrapper, public EventTarget {
 public:
  // Takes the target's events, to hand them on.
  InterruptibleWindows(WindowSystem& target, const Interrupts& interrupts, Journal& journal);

  void setEventTarget(EventTarget& events) override { events_ = &events; }
  void show(Form& form) override;
  void hide(Form& form) override;
  void unload(Form& form) override;
  void activate(Form& form) override;
  void repaint(Form& form, std::string_view control = {}) override;
  int messageBox(std::string_view text, int style, std::string_view title) override;
  void processEvents() override;
  void waitForUser() override;

  void click(Form& form, std::string_view control) override;
  void key(Form& form, const KeyEvent& key) override;
  void close(Form& form) override;

 private:
  // Acts on requests that came since it last looked.
  void look();

  const Interrupts& interrupts_;
  Journal& journal_;
  EventTarget* events_ = nullptr;
  std::vector<Form*> shown_;  // in the order they came to the front
  bool cancelAsked_ = false;
};

}  // namespace removecb
