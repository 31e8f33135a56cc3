/*
 * Draws the mark beside a message box's text with FLTK's own shapes, scaled to the widget's width.
 * HasIcon lets the dialog decide whether to leave room, and it accepts the same two icons that
 * draw() handles.
 */
#include "gui/message_box_icon.h"

#include "platform/window_system.h"

// After the program's headers: the X11 headers under fl_draw.H define None.
#include <FL/fl_draw.H>

namespace removecb {

namespace {
// The bits of the style that choose the icon: 0x34 masks to 0x30, whatever the button bits say.
constexpr int kIconMask = 0xF0;

void DrawMark(const char* mark, int x, int y, int size, Fl_Color color) {
  fl_font(FL_HELVETICA_BOLD, size * 2 / 3);
  fl_color(color);
  fl_draw(mark, x, y, size, size, FL_ALIGN_CENTER, nullptr, 0);
}
}  // namespace

MessageBoxIcon::MessageBoxIcon(int x, int y, int size, int style)
    : Fl_Widget(x, y, size, size), style_(style) {}

bool MessageBoxIcon::HasIcon(int style) {
  int icon = style & kIconMask;
  return icon == kMbIconExclamation || icon == kMbIconQuestion;
}

void MessageBoxIcon::draw() {
  int s = w();
  switch (style_ & kIconMask) {
    case kMbIconExclamation:
      fl_color(fl_rgb_color(255, 255, 0));
      // At size 32 the corners are (16, 1), (31, 30) and (1, 30). The outline repeats them after
      // the fill, which would otherwise cover it.
      fl_polygon(x() + s / 2, y() + 1, x() + s - 1, y() + s - 2, x() + 1, y() + s - 2);
      fl_color(FL_BLACK);
      fl_loop(x() + s / 2, y() + 1, x() + s - 1, y() + s - 2, x() + 1, y() + s - 2);
      DrawMark("!", x(), y() + s / 8, s, FL_BLACK);
      break;
    case kMbIconQuestion:
      fl_color(FL_WHITE);
      fl_pie(x(), y(), s, s, 0, 360);
      fl_color(FL_BLACK);
      fl_arc(x(), y(), s, s, 0, 360);
      DrawMark("?", x(), y(), s, fl_rgb_color(0, 0, 255));
      break;
    default:
      break;
  }
}

}  // namespace removecb
