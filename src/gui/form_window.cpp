/*
 * Builds an FLTK window from a form's definition and keeps it in step with the form's run-time
 * state. Construction makes one widget per control, and update later copies text, visibility and
 * focus into them by index. Input goes the other way: keys, clicks and close requests become
 * WindowEvents passed to the sink, and the form is left unchanged here. The form is held by
 * reference, so it must outlive the window.
 */
#include "gui/form_window.h"

#include <FL/Fl_Box.H>

#include <utility>

#include "common/ansi.h"
#include "gui/form_widgets.h"
#include "gui/key_codes.h"
#include "gui/program_icon.h"

namespace removecb {

FormWindow::FormWindow(Form& form, const ScreenMetrics& metrics, EventSink sink, std::string_view titleMark)
    : Fl_Double_Window(metrics.xPixels(form.def().clientWidth), metrics.yPixels(form.def().clientHeight)),
      form_(form), sink_(std::move(sink)) {
  const FormDef& def = form.def();
  copy_label((AnsiToUtf8(def.title) + std::string(titleMark)).c_str());
  color(ToFlColor(def.background));
  callback(CloseRequested);
  // The Fl_Double_Window constructor has made this the current group, so widgets created from here
  // to end() become its children and are deleted with it. widgets_ only borrows them.
  addControls(metrics);
  switch (def.frame) {
    case FrameStyle::Sizable: {
      // Anchored at the far corner, the window grows and shrinks while
      // every control keeps its place and size.
      auto* anchor = new Fl_Box(w(), h(), 0, 0);
      // The anchor is a child of the window but is not put in widgets_, which would break the
      // match between widget and control indexes.
      resizable(anchor);
      size_range(1, 1);
      break;
    }
    case FrameStyle::None:
      // An override window bypasses the window manager, so it gets no title bar or border.
      set_override();
      resizable(nullptr);
      break;
    case FrameStyle::FixedDialog:
      resizable(nullptr);
      break;
  }
  // The window manager shows the program's icon for every window; only the
  // confirmation window shows it itself (its system menu).
  icon(&ProgramIcon());
  end();
  // Needs the widgets from addControls; before this call they have no text.
  update();
}

void FormWindow::addControls(const ScreenMetrics& metrics) {
  for (const ControlDef& c : form_.def().controls) {
    int x = metrics.xPixels(c.left), y = metrics.yPixels(c.top);
    int w = metrics.xPixels(c.width), h = metrics.yPixels(c.height);
    Fl_Widget* widget = nullptr;
    switch (c.kind) {
      case ControlKind::Label:
        widget = new LabelWidget(x, y, w, h, c.alignment, c.background);
        break;
      case ControlKind::Button: {
        auto* button = new PushButton(x, y, w, h);
        button->color(ToFlColor(kLightGrey));
        button->callback(ButtonClicked, this);
        widget = button;
        break;
      }
      case ControlKind::Line:
        // For a line, the definition's width and height hold the second end point, not an extent:
        // LineWidget takes them as x2 and y2.
        widget = new LineWidget(x, y, w, h, c.lineWidthPixels);
        widget->color(c.lineColor ? ToFlColor(*c.lineColor) : FL_FOREGROUND_COLOR);
        break;
    }
    widget->labelfont(c.font.bold ? FL_HELVETICA_BOLD : FL_HELVETICA);
    widget->labelsize(metrics.fontPixels(c.font.points));
    widget->labelcolor(c.textColor ? ToFlColor(*c.textColor) : FL_FOREGROUND_COLOR);
    widgets_.push_back(widget);
  }
}

// Widgets, control definitions and control states share one order, so index n names the same
// control in all three. That also makes the casts below valid, since addControls chose each
// widget's class by the same kind.
void FormWindow::update() {
  const auto& kinds = form_.def().controls;
  for (size_t n = 0; n < widgets_.size(); ++n) {
    const ControlState& state = form_.controls()[n];
    Fl_Widget* widget = widgets_[n];
    if (state.visible) widget->show(); else widget->hide();
    std::string text = AnsiToUtf8(state.text);
    switch (kinds[n].kind) {
      case ControlKind::Label:
        static_cast<LabelWidget*>(widget)->text(text);
        break;
      case ControlKind::Button:
        // The label is copied because text ends with this pass of the loop.
        widget->copy_label(text.c_str());
        static_cast<PushButton*>(widget)->focused(form_.focus == static_cast<int>(n));
        break;
      case ControlKind::Line:
        break;
    }
  }
  redraw();
}

void FormWindow::pointer(bool hourglass) {
  // The choice is remembered even while the window is hidden, since a cursor can be set only on a
  // shown window; show() applies it then.
  hourglass_ = hourglass || form_.def().hourglassPointer;
  if (shown()) cursor(hourglass_ ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
}

void FormWindow::show() {
  Fl_Double_Window::show();
  pointer(hourglass_);
}

int FormWindow::handle(int event) {
  switch (event) {
    case FL_KEYBOARD:
    case FL_SHORTCUT: {
      // Every key is the program's: FLTK's own Tab navigation and
      // Escape-closes-the-window never run.
      KeyEvent key = CurrentKeyEvent();
      // A key without a code is still consumed, but no event is sent for it.
      if (key.code != 0) sink_({.kind = WindowEvent::Kind::Key, .form = &form_, .key = key});
      return 1;
    }
    case FL_KEYUP:
      return 1;
    default:
      return Fl_Double_Window::handle(event);
  }
}

void FormWindow::ButtonClicked(Fl_Widget* button, void* data) {
  auto* self = static_cast<FormWindow*>(data);
  // The callback gets only the widget, so its position in widgets_ is looked up to find the
  // control's name.
  for (size_t n = 0; n < self->widgets_.size(); ++n)
    if (self->widgets_[n] == button)
      self->sink_({.kind = WindowEvent::Kind::Click, .form = &self->form_,
                   .control = self->form_.def().controls[n].name});
}

void FormWindow::CloseRequested(Fl_Widget* window, void*) {
  // The window stays; whether it goes is the program's decision.
  auto* self = static_cast<FormWindow*>(window);
  self->sink_({.kind = WindowEvent::Kind::Close, .form = &self->form_});
}

}  // namespace removecb
