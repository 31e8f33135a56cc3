/*
 * Keeps one Win32 window per loaded form and carries the user's actions to the event target. The
 * form windows' procedures fill queue_; processEvents() and waitForUser() dispatch waiting
 * messages and then deliver the queue to the target that setEventTarget supplies. Showing, hiding,
 * repainting or activating a form that is not loaded does nothing. The windows hold pointers to
 * metrics_, fonts_ and queue_, so those members are declared before windows_ and outlive it.
 */
#include "win32/win32_window_system.h"

#include "win32/win32_msgbox.h"
#include "win32/win32_window_form.h"

namespace removecb {

namespace {

// Every message waiting for the thread's windows, the program's and those
// of its services (DDE) alike, goes to its window procedure.
void DispatchWaiting() {
  // TranslateMessage is not called, so key presses produce no character messages here.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

Win32WindowSystem::Win32WindowSystem(Win32WindowChoices choices)
    : instance_(choices.instance), titleMark_(choices.dryRun ? kDryRunTitleMark : ""), interrupts_(choices.interrupts),
      metrics_(Win32WindowMetrics::FromScreen()), fonts_(metrics_), icons_(LoadProgramIcons(instance_)) {
  Win32FormWindow::RegisterClassOnce(instance_);
}

Win32WindowSystem::~Win32WindowSystem() = default;

Win32FormWindow* Win32WindowSystem::windowOf(Form& form) {
  auto at = windows_.find(&form);
  return at == windows_.end() ? nullptr : at->second.get();
}

void Win32WindowSystem::load(Form& form) {
  // Loading a form twice keeps its existing window.
  if (windowOf(form) != nullptr) return;
  auto window = std::make_unique<Win32FormWindow>(
      form, Win32WindowParts{.instance = instance_, .metrics = &metrics_, .fonts = &fonts_, .icons = icons_,
                             .events = &queue_, .titleMark = titleMark_});
  // A form loaded while the program is busy starts with the hourglass.
  window->pointer(hourglass_);
  windows_[&form] = std::move(window);
}

void Win32WindowSystem::show(Form& form) {
  if (Win32FormWindow* window = windowOf(form)) window->show();
}

void Win32WindowSystem::hide(Form& form) {
  if (Win32FormWindow* window = windowOf(form)) window->hide();
}

void Win32WindowSystem::unload(Form& form) {
  // Queued events hold the form's address, so they are dropped along with its window.
  queue_.drop(form);
  windows_.erase(&form);
}

void Win32WindowSystem::repaint(Form& form, std::string_view control) {
  if (Win32FormWindow* window = windowOf(form)) {
    window->update();
    window->redraw(control);
  }
}

void Win32WindowSystem::activate(Form& form) {
  if (Win32FormWindow* window = windowOf(form)) window->activate();
}

int Win32WindowSystem::messageBox(std::string_view text, int style, std::string_view title) {
  return ShowMessageBox(text, style, std::string(title) + titleMark_);
}

void Win32WindowSystem::beep() { MessageBeep(MB_OK); }

void Win32WindowSystem::setPointer(Pointer pointer) {
  hourglass_ = pointer == Pointer::Hourglass;
  for (auto& [form, window] : windows_) window->pointer(hourglass_);
  // Now, not at the next WM_SETCURSOR: while the program works it handles
  // no messages.
  POINT at{};
  HWND under = GetCursorPos(&at) ? WindowFromPoint(at) : nullptr;
  HCURSOR shape = LoadCursor(nullptr, hourglass_ ? IDC_WAIT : IDC_ARROW);
  // A form window under the pointer decides the shape, since a form or control may ask for the
  // hourglass even when the program is idle.
  for (auto& [form, window] : windows_)
    if (under != nullptr && window->owns(under)) shape = window->cursorOver(under);
  SetCursor(shape);
}

void Win32WindowSystem::processEvents() {
  DispatchWaiting();
  queue_.deliver(target_);
}

void Win32WindowSystem::waitForUser() {
  // Requests come from outside the window system: looked at between
  // messages, and a few times a second while none come.
  constexpr DWORD kLookMilliseconds = 200;
  // Only a change of the count ends the wait, so requests counted before it began do not.
  const int seen = interrupts_ ? interrupts_->count() : 0;
  while (queue_.empty()) {
    if (interrupts_ && interrupts_->count() != seen) return;
    // Sleeps until input comes, or for 200 ms at most when there are interrupts to look at.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, interrupts_ ? kLookMilliseconds : INFINITE, QS_ALLINPUT);
    DispatchWaiting();
  }
  queue_.deliver(target_);
}

ScreenSize Win32WindowSystem::screenSize() {
  return {metrics_.xTwips(GetSystemMetrics(SM_CXSCREEN)), metrics_.yTwips(GetSystemMetrics(SM_CYSCREEN))};
}

}  // namespace removecb
