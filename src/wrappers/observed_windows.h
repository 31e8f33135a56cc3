// Reports what the window system shows and what the user does: windows,
// the pointer, message boxes and their answers, beeps, and every event
// delivered to the program.
#pragma once

#include "platform/journal.h"
#include "wrappers/window_system_wrapper.h"

namespace removecb {

class ObservedWindows final : public WindowSystemWrapper, public EventTarget {
 public:
  // Takes the target's events, to report them before passing them on.
  ObservedWindows(WindowSystem& target, Journal& journal);

  void setEventTarget(EventTarget& events) override { events_ = &events; }
  void load(Form& form) override;
  void show(Form& form) override;
  void hide(Form& form) override;
  void unload(Form& form) override;
  int messageBox(std::string_view text, int style, std::string_view title) override;
  void beep() override;
  void setPointer(Pointer pointer) override;

  void click(Form& form, std::string_view control) override;
  void key(Form& form, const KeyEvent& key) override;
  void close(Form& form) override;

 private:
  void window(const Form& form, const char* op);
  Event input(const char* kind, const Form& form);

  Journal& journal_;
  EventTarget* events_ = nullptr;
  Pointer pointer_ = Pointer::Default;  // what the screen starts with
};

}  // namespace removecb
