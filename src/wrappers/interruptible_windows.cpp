/*
 * Sits between a window system and the program's event handler, and turns interrupt requests into
 * a button press or the end of the program. Calls from the program go down to the target, and
 * events from the target come in through click, key and close and go on to events_. Requests are
 * acted on only inside repaint, messageBox, processEvents and waitForUser, so a step between two
 * such calls runs to its end. The list of shown forms tells which window is in front.
 */
#include "wrappers/interruptible_windows.h"

#include <algorithm>

#include "platform/outcome.h"
#include "platform/run_notes.h"

namespace removecb {

namespace {

// The visible button that Esc presses; empty when the form has none.
std::string CancelButton(const Form& form) {
  // The definitions and the live controls run in parallel, so one index serves both.
  const auto& controls = form.def().controls;
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].kind == ControlKind::Button && controls[i].activationMark && form.controls()[i].visible)
      return controls[i].name;
  return {};
}

}  // namespace

InterruptibleWindows::InterruptibleWindows(WindowSystem& target, const Interrupts& interrupts, Journal& journal)
    : WindowSystemWrapper(target), interrupts_(interrupts), journal_(journal) {
  // Events that arrive before setEventTarget is called on this object are dropped, as events_ is
  // still null.
  target.setEventTarget(*this);
}

void InterruptibleWindows::look() {
  const int requests = interrupts_.count();
  // Tested before cancelAsked_, so a second request ends the run even after the first has been
  // acted on.
  if (requests >= 2)
    throw ProgramEnd{Outcome::Cancelled,
                     "interrupted by " + interrupts_.name() + ": the run stopped after its current step"};
  if (requests == 0 || cancelAsked_ || !events_) return;
  // Runs from the front window backwards and passes over forms without such a button. If none has
  // one, cancelAsked_ stays false and the next look tries again.
  for (auto form = shown_.rbegin(); form != shown_.rend(); ++form) {
    const std::string button = CancelButton(**form);
    if (button.empty()) continue;
    // Set before the click, because the handler may repaint or process events and so come back
    // into look, which would press the button again.
    cancelAsked_ = true;
    journal_.record(TextNote(notes::kCancel, "by", interrupts_.name()));
    events_->click(**form, button);
    return;
  }
}

void InterruptibleWindows::show(Form& form) {
  WindowSystemWrapper::show(form);
  // Erasing first keeps a form in the list once, at its newest place.
  std::erase(shown_, &form);
  shown_.push_back(&form);
}

void InterruptibleWindows::hide(Form& form) {
  WindowSystemWrapper::hide(form);
  std::erase(shown_, &form);
}

void InterruptibleWindows::unload(Form& form) {
  WindowSystemWrapper::unload(form);
  std::erase(shown_, &form);
}

void InterruptibleWindows::activate(Form& form) {
  WindowSystemWrapper::activate(form);
  // A form that is not shown is not added here, or look could press a button in a hidden window.
  if (std::find(shown_.begin(), shown_.end(), &form) == shown_.end()) return;
  std::erase(shown_, &form);
  shown_.push_back(&form);
}

void InterruptibleWindows::repaint(Form& form, std::string_view control) {
  look();
  WindowSystemWrapper::repaint(form, control);
}

// A box is modal: a first request waits until it is answered; a second
// ends the program without an answer.
int InterruptibleWindows::messageBox(std::string_view text, int style, std::string_view title) {
  // With one request look is not called here, so the box is neither skipped nor answered by the
  // program.
  if (interrupts_.count() >= 2) look();
  const int answer = WindowSystemWrapper::messageBox(text, style, title);
  if (interrupts_.count() >= 2) look();
  return answer;
}

void InterruptibleWindows::processEvents() {
  look();
  WindowSystemWrapper::processEvents();
  look();
}

void InterruptibleWindows::waitForUser() {
  // A request that is already there is handled before the wait, not after the user's next action.
  look();
  // The target comes back without an event when a request came.
  WindowSystemWrapper::waitForUser();
  look();
}

void InterruptibleWindows::click(Form& form, std::string_view control) {
  if (events_) events_->click(form, control);
}

void InterruptibleWindows::key(Form& form, const KeyEvent& key) {
  if (events_) events_->key(form, key);
}

void InterruptibleWindows::close(Form& form) {
  if (events_) events_->close(form);
}

}  // namespace removecb
