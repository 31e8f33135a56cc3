// Forwards every window-system call to another one, so that a decorator
// overrides only the calls it changes.
#pragma once

#include "platform/window_system.h"

namespace removecb {

// Holds the wrapped window system by reference without owning it, so the target must outlive the
// wrapper. setEventTarget is forwarded like the rest: unless a subclass overrides it, the handler
// is registered with the target itself and events do not pass through the wrapper.
class WindowSystemWrapper : public WindowSystem {
 public:
  explicit WindowSystemWrapper(WindowSystem& target) : target_(target) {}
  WindowSystem& target() { return target_; }

  void setEventTarget(EventTarget& events) override { target_.setEventTarget(events); }
  void load(Form& form) override { target_.load(form); }
  void show(Form& form) override { target_.show(form); }
  void hide(Form& form) override { target_.hide(form); }
  void unload(Form& form) override { target_.unload(form); }
  // The control is passed on explicitly, so a call that omits it reaches the target with the empty
  // view from this default.
  void repaint(Form& form, std::string_view control = {}) override { target_.repaint(form, control); }
  void activate(Form& form) override { target_.activate(form); }
  int messageBox(std::string_view text, int style, std::string_view title) override {
    return target_.messageBox(text, style, title);
  }
  void beep() override { target_.beep(); }
  void setPointer(Pointer pointer) override { target_.setPointer(pointer); }
  void processEvents() override { target_.processEvents(); }
  void waitForUser() override { target_.waitForUser(); }
  ScreenSize screenSize() override { return target_.screenSize(); }

 private:
  WindowSystem& target_;
};

}  // namespace removecb
