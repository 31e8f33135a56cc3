#include "gui/fltk_window_system.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include "gui/form_window.h"
#include "gui/message_box_dialog.h"
#include "gui/window_fonts.h"
#include "gui/x11_window_manager.h"

namespace removecb {

bool FltkWindowSystem::displayAvailable() { return CanOpenDisplay(); }

namespace {
// How long a wait for the user sleeps before it looks at the interrupts.
constexpr double kWaitSeconds = 0.2;
}  // namespace

FltkWindowSystem::FltkWindowSystem(GuiChoices choices) : choices_(std::move(choices)) {
  OpenDisplay();
  UseWindowsFaces(choices_.windowsVersion);
  metrics_ = ScreenMetrics::FromDisplay();
}

bool FltkWindowSystem::interruptedSince(int seen) const {
  return choices_.interrupts && choices_.interrupts->count() != seen;
}

FltkWindowSystem::~FltkWindowSystem() = default;

FormWindow* FltkWindowSystem::windowOf(Form& form) {
  auto at = windows_.find(&form);
  return at == windows_.end() ? nullptr : at->second.get();
}

void FltkWindowSystem::load(Form& form) {
  if (windowOf(form) != nullptr) return;
  auto window = std::make_unique<FormWindow>(form, metrics_,
                                             [this](WindowEvent event) { queue_.push(std::move(event)); },
                                             choices_.dryRun ? kDryRunTitleMark : "");
  window->pointer(hourglass_);
  windows_[&form] = std::move(window);
}

void FltkWindowSystem::show(Form& form) {
  FormWindow* window = windowOf(form);
  if (window == nullptr) return;
  window->update();
  window->position(metrics_.xPixels(form.left), metrics_.yPixels(form.top));
  window->show();
  if (form.def().frame == FrameStyle::FixedDialog) AskForDialog(*window, DialogFunctions::MoveOnly);
  // FLTK draws a window only once X has exposed it; waiting for that here
  // runs only FLTK's own handling (the program's events stay queued), so a
  // window shown just before a wait without events still shows its face.
  window->wait_for_expose();
  Fl::flush();
}

void FltkWindowSystem::hide(Form& form) {
  if (FormWindow* window = windowOf(form)) {
    window->hide();
    Fl::flush();
  }
}

void FltkWindowSystem::unload(Form& form) {
  queue_.drop(form);
  if (windows_.erase(&form) > 0) Fl::flush();
}

void FltkWindowSystem::repaint(Form& form, std::string_view) {
  // Transparent labels show what lies under them, so the whole window is
  // drawn again, now rather than when events are next processed.
  if (FormWindow* window = windowOf(form)) {
    window->update();
    Fl::flush();
  }
}

void FltkWindowSystem::activate(Form& form) {
  if (FormWindow* window = windowOf(form)) RaiseAndFocus(*window);
}

int FltkWindowSystem::messageBox(std::string_view text, int style, std::string_view title) {
  const std::string marked = std::string(title) + (choices_.dryRun ? kDryRunTitleMark : "");
  MessageBoxDialog box(text, style, marked, metrics_);
  // A box is modal: only a second request abandons it, unanswered.
  return box.run([this] { return choices_.interrupts && choices_.interrupts->count() >= 2; });
}

void FltkWindowSystem::beep() { fl_beep(); }

void FltkWindowSystem::setPointer(Pointer pointer) {
  hourglass_ = pointer == Pointer::Hourglass;
  for (auto& [form, window] : windows_) window->pointer(hourglass_);
  Fl::flush();
}

void FltkWindowSystem::processEvents() {
  Fl::check();
  queue_.deliver(target_);
}

void FltkWindowSystem::waitForUser() {
  const int seen = choices_.interrupts ? choices_.interrupts->count() : 0;
  while (queue_.empty()) {
    // A request: the program looks at it.
    if (interruptedSince(seen)) return;
    Fl::wait(kWaitSeconds);
  }
  queue_.deliver(target_);
}

ScreenSize FltkWindowSystem::screenSize() {
  int x = 0, y = 0, w = 0, h = 0;
  Fl::screen_xywh(x, y, w, h, 0);  // the whole screen, panels included
  return {metrics_.xTwips(w), metrics_.yTwips(h)};
}

}  // namespace removecb
