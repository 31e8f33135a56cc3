/*
 * Stands between a window system and the program and journals what passes in both directions.
 * Calls going down run on the wrapped window system first and are journalled once they return,
 * which is how a message box event can carry the answer. User events coming up are journalled
 * first and then handed to the target stored by setEventTarget; until one is stored they are
 * journalled and go no further.
 */
#include "wrappers/observed_windows.h"

#include <string>

namespace removecb {

ObservedWindows::ObservedWindows(WindowSystem& target, Journal& journal)
    : WindowSystemWrapper(target), journal_(journal) {
  // Makes this object the receiver of the target's events. The override of setEventTarget only
  // stores the program's handler and does not forward it, because forwarding would replace this
  // registration and input would bypass the journal.
  target.setEventTarget(*this);
}

void ObservedWindows::window(const Form& form, const char* op) {
  journal_.record(Event{"window", {}}.add("window", form.name()).add("op", std::string(op)));
}

void ObservedWindows::load(Form& form) {
  WindowSystemWrapper::load(form);
  window(form, "load");
}

void ObservedWindows::show(Form& form) {
  WindowSystemWrapper::show(form);
  // The position is read after the forwarded call, so it includes whatever that call stored in the
  // form; the size comes from the form's definition.
  journal_.record(Event{"window", {}}
                      .add("window", form.name())
                      .add("op", std::string("show"))
                      .add("left", static_cast<long long>(form.left))
                      .add("top", static_cast<long long>(form.top))
                      .add("width", static_cast<long long>(form.def().clientWidth))
                      .add("height", static_cast<long long>(form.def().clientHeight)));
}

void ObservedWindows::hide(Form& form) {
  WindowSystemWrapper::hide(form);
  window(form, "hide");
}

void ObservedWindows::unload(Form& form) {
  WindowSystemWrapper::unload(form);
  window(form, "unload");
}

int ObservedWindows::messageBox(std::string_view text, int style, std::string_view title) {
  int answer = WindowSystemWrapper::messageBox(text, style, title);
  journal_.record(Event{"msgbox", {}}
                      .add("text", std::string(text))
                      .add("style", static_cast<long long>(style))
                      .add("title", std::string(title))
                      .add("answer", static_cast<long long>(answer)));
  return answer;
}

void ObservedWindows::beep() {
  WindowSystemWrapper::beep();
  journal_.record(Event{"beep", {}});
}

void ObservedWindows::setPointer(Pointer pointer) {
  WindowSystemWrapper::setPointer(pointer);
  // Each call is forwarded, but only a change of shape is journalled: Hourglass, Hourglass,
  // Default gives two events. A first call with Default gives none, since pointer_ starts there.
  if (pointer == pointer_) return;
  pointer_ = pointer;
  journal_.record(Event{"pointer", {}}.add(
      "shape", std::string(pointer == Pointer::Hourglass ? "hourglass" : "default")));
}

// Reported before it is passed on: whatever the handler does follows it.
Event ObservedWindows::input(const char* kind, const Form& form) {
  return Event{"input", {}}.add("kind", std::string(kind)).add("window", form.name());
}

void ObservedWindows::click(Form& form, std::string_view control) {
  journal_.record(input("click", form).add("control", std::string(control)));
  if (events_) events_->click(form, control);
}

void ObservedWindows::key(Form& form, const KeyEvent& key) {
  journal_.record(input("key", form).add("code", static_cast<long long>(key.code)));
  if (events_) events_->key(form, key);
}

void ObservedWindows::close(Form& form) {
  journal_.record(input("close", form));
  if (events_) events_->close(form);
}

}  // namespace removecb
