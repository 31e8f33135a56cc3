// The exclamation and question marks of message boxes, drawn simply.
#pragma once

#include <FL/Fl_Widget.H>

namespace removecb {

class MessageBoxIcon final : public Fl_Widget {
 public:
  // style: the message box style; draws nothing without an icon.
  MessageBoxIcon(int x, int y, int size, int style);
  static bool HasIcon(int style);

 private:
  void draw() override;

  int style_;
};

}  // namespace removecb
