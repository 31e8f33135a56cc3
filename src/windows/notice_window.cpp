/*
 * Lays out the frameless start-up notice and fills in its texts. NoticeWindowDefinition returns
 * the fixed layout, which the constructor hands to Form. The version line and the warning are
 * empty there, and created() sets them on each load before it makes the labels visible.
 */
#include "windows/notice_window.h"

#include <string>

namespace removecb {

namespace {

// A line keeps its second end point in width and height, not an extent: the horizontal Line2 runs
// from 120, 2280 to 5520, 2280 and so has a height of 2280.
ControlDef Frame(const char* name, int x1, int y1, int x2, int y2) {
  ControlDef line{.name = name, .kind = ControlKind::Line, .left = x1, .top = y1, .width = x2, .height = y2};
  line.lineColor = kBlack;
  line.lineWidthPixels = 2;
  return line;
}

ControlDef NoticeLabel(const char* name, int left, int top, int width, int height,
                       Alignment alignment, const char* text) {
  ControlDef label{.name = name, .kind = ControlKind::Label, .text = text,
                   .left = left, .top = top, .width = width, .height = height,
                   .alignment = alignment};
  label.background = kLightGrey;
  label.hourglassPointer = true;
  return label;
}

}  // namespace

FormDef NoticeWindowDefinition() {
  FormDef def{.name = "CopyRight", .title = "", .frame = FrameStyle::None,
              .clientWidth = 5625, .clientHeight = 2400};
  def.hourglassPointer = true;
  def.controls.push_back(Frame("Line4", 120, 120, 5520, 120));
  def.controls.push_back(Frame("Line5", 5520, 2280, 5520, 120));
  def.controls.push_back(Frame("Line2", 120, 2280, 5520, 2280));
  def.controls.push_back(Frame("Line3", 120, 2280, 120, 120));
  // Also given by end points, from 885, 1170 to 4650, 1185; it keeps the default line colour.
  ControlDef separator{.name = "Line1", .kind = ControlKind::Line,
                       .left = 885, .top = 1170, .width = 4650, .height = 1185};
  separator.lineWidthPixels = 2;
  def.controls.push_back(separator);
  // Takes the label by value and returns the changed copy. Label5 does not pass through it and
  // keeps the default text colour.
  auto black = [](ControlDef c) { c.textColor = kBlack; return c; };
  def.controls.push_back(black(NoticeLabel("Label4", 930, 360, 3720, 255, Alignment::Center, "")));
  // The space after \xA9 ends the escape; a hex digit there would be read as part of it.
  def.controls.push_back(black(NoticeLabel("Label2", 930, 600, 3720, 255, Alignment::Center,
                                           "Copyright \xA9 1995-1996 the makers of Cram-Box")));
  def.controls.push_back(black(NoticeLabel("Label3", 930, 840, 3720, 255, Alignment::Center,
                                           "All Rights Reserved")));
  ControlDef warning = NoticeLabel("Label5", 360, 1320, 4995, 855, Alignment::Left, "");
  // Hidden until created() has given it its text.
  warning.visible = false;
  def.controls.push_back(warning);
  return def;
}

NoticeWindow::NoticeWindow() : Form(NoticeWindowDefinition()) {}

void NoticeWindow::created() {
  // One operand must be a std::string, since two character pointers cannot be added. The result
  // ends in "Version 2.2".
  control("Label4").text = std::string("  Uninstall Cram-Box Version ") + kProductVersion;
  control("Label5").text =
      "Warning: this program is protected by copyright law\n"
      "and international treaties. Unauthorized duplication\n"
      "or use of it, or of any part of it, may result in\n"
      "civil penalties and criminal prosecution.";
  for (const char* label : {"Label2", "Label3", "Label4", "Label5"}) control(label).visible = true;
}

}  // namespace removecb
