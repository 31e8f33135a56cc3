// A message box of our own rather than fl_choice, so that the buttons, their
// order, access keys, default and Escape answer are the platform's.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/screen_metrics.h"

namespace removecb {

class PushButton;

class MessageBoxDialog final : public Fl_Double_Window {
 public:
  MessageBoxDialog(std::string_view text, int style, std::string_view title,
                   const ScreenMetrics& metrics);
  // Modal to the program: other windows take no input until it is answered.
  // 0 when abandon says so before an answer.
  int run(const std::function<bool()>& abandon);
  int handle(int event) override;

 private:
  void focusButton(int index);
  void pressAccessKey(int code);
  static void ButtonClicked(Fl_Widget* button, void* dialog);
  static void CloseRequested(Fl_Widget* dialog, void*);

  int style_;
  int answer_ = 0;
  int focus_ = 0;
  std::vector<PushButton*> buttons_;
  std::vector<std::string> labels_;  // "&"-marked, for the access keys
};

}  // namespace removecb
