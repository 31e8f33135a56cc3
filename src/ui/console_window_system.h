// The terminal as the screen: each shown window drawn as text, message boxes
// as prompts. At a terminal every key goes to the active window as it is
// typed; from a pipe or file, the program reads a line whenever it waits for
// the user, and reads nothing while it works.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/interrupts.h"
#include "platform/window_system.h"
#include "ui/raw_terminal.h"

namespace removecb {

struct ConsoleChoices {
  // A wait for the user comes back when a request comes.
  const Interrupts* interrupts = nullptr;
  bool dryRun = false;  // every window and box says so
  // No person: the active window's focused button is pressed when the
  // program waits, and each box answered with its default button, except
  // Abort/Retry/Ignore, answered with onError. Nothing is read.
  bool unattended = false;
  int onError = kIdAbort;
  size_t width = 0;  // lines are broken between words to it; 0: never
};

class ConsoleWindowSystem final : public WindowSystem {
 public:
  ConsoleWindowSystem(int inputFd, std::ostream& out, ConsoleChoices choices = {});

  void setEventTarget(EventTarget& target) override { target_ = &target; }
  void load(Form&) override {}
  void show(Form& form) override;
  void hide(Form& form) override;
  void unload(Form& form) override { hide(form); }
  void repaint(Form& form, std::string_view control = {}) override;
  void activate(Form& form) override;
  int messageBox(std::string_view text, int style, std::string_view title) override;
  void beep() override;
  void setPointer(Pointer) override {}
  void processEvents() override;
  void waitForUser() override;
  ScreenSize screenSize() override;

 private:
  Form* active() const;
  void print(std::string_view ansi);
  // Broken between words to the width.
  void printWrapped(std::string_view ansi);
  bool interruptedSince(int seen) const;
  void pressFocused(Form& form);
  // Prints the given lines where they differ from what was drawn last; all
  // lines when none are given.
  void draw(Form& form, const std::vector<int>& only);
  void hint(const Form& form);
  void deliver(Form& form, const KeyEvent& key);
  // Keys typed at the terminal; none when block is false and none is typed,
  // or when a request came while it waited.
  std::optional<KeyEvent> nextKey(bool block);
  bool readInput(int timeoutMs);
  std::optional<std::string> nextLine();
  // Takes a typed line as an event for the form; false when it is none.
  bool deliverLine(Form& form, std::string_view line);
  [[noreturn]] void inputEnded() const;

  int inputFd_;
  std::ostream& out_;
  ConsoleChoices choices_;
  RawTerminal terminal_;
  EventTarget* target_ = nullptr;
  std::vector<Form*> shown_;  // in the order they came to the front
  std::map<const Form*, std::vector<std::string>> drawn_;
  std::string bytes_;  // read and not yet taken
  std::deque<KeyEvent> keys_;
  bool ended_ = false;
  // The window whose event the program is busy with: keys typed meanwhile
  // wait for the next box or window.
  const Form* busy_ = nullptr;
};

}  // namespace removecb
