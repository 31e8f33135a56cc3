// The three kinds of control as FLTK widgets. They only draw; clicks go
// through the button's callback to whoever built the window.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Widget.H>

#include <optional>
#include <string>

#include "platform/forms.h"

namespace removecb {

Fl_Color ToFlColor(Rgb rgb);

// Text drawn as it stands: no "&" shortcuts and no "@" symbols, since a
// label may show a file name.
class LabelWidget final : public Fl_Widget {
 public:
  LabelWidget(int x, int y, int w, int h, Alignment alignment, std::optional<Rgb> background);
  void text(const std::string& utf8) { text_ = utf8; }

 private:
  void draw() override;

  std::string text_;
  Alignment alignment_;
  std::optional<Rgb> background_;
};

// A line between two points of the client area, in pixels.
class LineWidget final : public Fl_Widget {
 public:
  LineWidget(int x1, int y1, int x2, int y2, int widthPixels);

 private:
  void draw() override;

  int x1_, y1_, x2_, y2_, width_;
};

// A push button that never takes FLTK's focus, so that every key reaches
// its window; the program's focus is drawn from the form.
class PushButton final : public Fl_Button {
 public:
  PushButton(int x, int y, int w, int h);
  void focused(bool on) { focused_ = on; }
  int handle(int event) override;

 private:
  void draw() override;

  bool focused_ = false;
};

// Draws the dotted rectangle and dark border of a focused button.
void DrawButtonFocus(int x, int y, int w, int h);

}  // namespace removecb
