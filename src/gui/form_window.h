// One form as an FLTK top-level window: its controls where the definition
// puts them; key presses, button clicks and the window manager's close
// handed to a sink, never to the program.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <string_view>
#include <vector>

#include "gui/window_event.h"
#include "gui/screen_metrics.h"
#include "platform/forms.h"

namespace removecb {

class FormWindow final : public Fl_Double_Window {
 public:
  // The mark follows the title in the title bar ("Uninstalling Cram-Box - Dry run").
  FormWindow(Form& form, const ScreenMetrics& metrics, EventSink sink, std::string_view titleMark = {});

  int handle(int event) override;
  void show() override;
  // Labels, visibility and focus from the form's run-time state.
  void update();
  // The hourglass, or the arrow unless the form always shows the hourglass.
  void pointer(bool hourglass);

 private:
  void addControls(const ScreenMetrics& metrics);
  static void ButtonClicked(Fl_Widget* button, void* window);
  static void CloseRequested(Fl_Widget* window, void*);

  Form& form_;
  EventSink sink_;
  bool hourglass_ = false;
  std::vector<Fl_Widget*> widgets_;  // one per control, in the definition's order
};

}  // namespace removecb
