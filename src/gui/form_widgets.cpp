/*
 * Draws labels, lines and push buttons from values their window has set beforehand; none of them
 * looks at the form itself. Each draw sets the font, colour and line style it needs, and puts a
 * changed clip or line style back, because FLTK keeps these as state shared by all drawing.
 */
#include "gui/form_widgets.h"

// After the program's headers: the X11 headers under fl_draw.H define None.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>

namespace removecb {

Fl_Color ToFlColor(Rgb rgb) { return fl_rgb_color(rgb.r, rgb.g, rgb.b); }

LabelWidget::LabelWidget(int x, int y, int w, int h, Alignment alignment,
                         std::optional<Rgb> background)
    : Fl_Widget(x, y, w, h), alignment_(alignment), background_(background) {}

void LabelWidget::draw() {
  fl_push_clip(x(), y(), w(), h());
  // Without a background the old text is not painted over, so new text needs the whole window
  // redrawn, as FormWindow::update asks.
  if (background_) {
    fl_color(ToFlColor(*background_));
    fl_rectf(x(), y(), w(), h());
  }
  Fl_Align horizontal = alignment_ == Alignment::Left     ? FL_ALIGN_LEFT
                        : alignment_ == Alignment::Right  ? FL_ALIGN_RIGHT
                                                          : FL_ALIGN_CENTER;
  fl_font(labelfont(), labelsize());
  fl_color(labelcolor());
  fl_draw(text_.c_str(), x(), y(), w(), h(),
          horizontal | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP,
          nullptr, 0);
  fl_pop_clip();
}

// The box is widened by the line's width on every side, so a level line still has height. From
// (10,20) to (110,20) at width 2 it starts at (8,18) and measures 104 by 4.
LineWidget::LineWidget(int x1, int y1, int x2, int y2, int widthPixels)
    : Fl_Widget(std::min(x1, x2) - widthPixels, std::min(y1, y2) - widthPixels,
                std::abs(x2 - x1) + 2 * widthPixels, std::abs(y2 - y1) + 2 * widthPixels),
      x1_(x1), y1_(y1), x2_(x2), y2_(y2), width_(widthPixels) {}

void LineWidget::draw() {
  fl_color(color());
  fl_line_style(FL_SOLID | FL_CAP_FLAT, width_);
  fl_line(x1_, y1_, x2_, y2_);
  fl_line_style(0);
}

PushButton::PushButton(int x, int y, int w, int h) : Fl_Button(x, y, w, h) {
  clear_visible_focus();
}

int PushButton::handle(int event) {
  // Returning 0 to FL_FOCUS refuses the focus; mouse events still go to Fl_Button, which runs the
  // callback.
  if (event == FL_FOCUS || event == FL_KEYBOARD || event == FL_SHORTCUT) return 0;
  return Fl_Button::handle(event);
}

void PushButton::draw() {
  Fl_Button::draw();
  if (focused_) DrawButtonFocus(x(), y(), w(), h());
}

void DrawButtonFocus(int x, int y, int w, int h) {
  fl_color(FL_BLACK);
  fl_rect(x, y, w, h);
  fl_line_style(FL_DOT);
  fl_rect(x + 4, y + 4, w - 8, h - 8);
  fl_line_style(0);
}

}  // namespace removecb
