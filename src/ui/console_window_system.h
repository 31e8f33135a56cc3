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

#include "platform/window_system.h"
#include "ui/raw_terminal.h"

namespace removecb {

class ConsoleWindowSystem final : public WindowSystem {
 public:
  ConsoleWindowSystem(int inputFd, std::ostream& out);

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
  // Prints the given lines where they differ from what was drawn last; all
  // lines when none are given.
  void draw(Form& form, const std::vector<int>& only);
  void hint(const Form& form);
  void deliver(Form& form, const KeyEvent& key);
  // Keys typed at the terminal; none when block is false and none is typed.
  std::optional<KeyEvent> nextKey(bool block);
  bool readInput(int timeoutMs);
  std::string nextLine();
  // Takes a typed line as an event for the form; false when it is none.
  bool deliverLine(Form& form, std::string_view line);
  [[noreturn]] void inputEnded() const;

  int inputFd_;
  std::ostream& out_;
  RawTerminal terminal_;
  EventTarget* target_ = nullptr;
  std::vector<Form*> shown_;  // in the order they came to the front
  std::map<const Form*, std::vector<std::string>> drawn_;
  std::string bytes_;  // read and not yet taken
  std::deque<KeyEvent> keys_;
  bool ended_ = false;
};

}  // namespace removecb
