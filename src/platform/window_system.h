// The window system: draws forms, message boxes, the pointer; delivers the
// user's events to an event target.
#pragma once

#include <string_view>

#include "platform/forms.h"

namespace removecb {

enum class Pointer { Default, Hourglass };

// Message-box styles and answers.
inline constexpr int kMbOk = 0;
inline constexpr int kMbOkCancel = 1;
inline constexpr int kMbAbortRetryIgnore = 2;
inline constexpr int kMbYesNoCancel = 3;
inline constexpr int kMbYesNo = 4;
inline constexpr int kMbIconQuestion = 32;
inline constexpr int kMbIconExclamation = 48;
inline constexpr int kMbDefButton2 = 256;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// What a dry run adds to every title a window system draws.
inline constexpr const char* kDryRunTitleMark = " - Dry run";

struct ScreenSize {
  int width = 0, height = 0;  // twips
};

// Where the user's events go: the program's dispatcher, or a wrapper.
class EventTarget {
 public:
  virtual ~EventTarget() = default;
  virtual void click(Form& form, std::string_view control) = 0;
  virtual void key(Form& form, const KeyEvent& key) = 0;
  virtual void close(Form& form) = 0;  // the system menu's Close
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual void setEventTarget(EventTarget& target) = 0;
  virtual void load(Form& form) = 0;
  virtual void show(Form& form) = 0;
  virtual void hide(Form& form) = 0;
  virtual void unload(Form& form) = 0;
  // Draws the form, or one of its controls, at once.
  virtual void repaint(Form& form, std::string_view control = {}) = 0;
  // Brings the form to the front and gives it the keyboard focus.
  virtual void activate(Form& form) = 0;
  // Modal to the program; returns the answer (kIdOk ... kIdNo).
  virtual int messageBox(std::string_view text, int style,
                         std::string_view title) = 0;
  virtual void beep() = 0;
  virtual void setPointer(Pointer pointer) = 0;
  // Delivers every pending event once.
  virtual void processEvents() = 0;
  // The program has nothing to do: waits for the user's next event and
  // delivers it.
  virtual void waitForUser() = 0;
  virtual ScreenSize screenSize() = 0;
};

// Button styles of a message box, in the platform's order.
int ButtonCount(int style);
int ButtonAnswer(int style, int index);  // the answer of the index-th button
int DefaultButtonIndex(int style);
// Escape answers Cancel only where the box has it; 0 when Escape does nothing.
int EscapeAnswer(int style);
std::string_view AnswerLabel(int answer);  // "OK", "Cancel", ... "No"

}  // namespace removecb
