// A response file in the user's place: no window is drawn and nothing waits
// for a person. Message boxes take the file's next answer; window events are
// delivered once their windows are shown. An entry that does not fit what
// the program asks ends the program, naming the entry's line.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/window_system.h"
#include "ui/response_file.h"

namespace removecb {

class AnswersWindowSystem final : public WindowSystem {
 public:
  // fileName names the file in messages; content is its text, in UTF-8.
  // The reason of an end is UTF-8 as well.
  AnswersWindowSystem(std::string fileName, std::string_view content);

  void setEventTarget(EventTarget& target) override { target_ = &target; }
  void load(Form& form) override;
  void show(Form& form) override;
  void hide(Form& form) override;
  void unload(Form& form) override;
  void repaint(Form&, std::string_view = {}) override {}
  void activate(Form&) override {}
  int messageBox(std::string_view text, int style, std::string_view title) override;
  void beep() override {}
  void setPointer(Pointer) override {}
  void processEvents() override;
  void waitForUser() override;
  ScreenSize screenSize() override;

  // The entries not taken, with their lines, for the caller to report; in
  // the ANSI code page, as the journal takes texts.
  std::vector<std::pair<int, std::string>> unusedEntries() const;

 private:
  struct Window {
    Form* form;
    bool shown;
  };

  Window* window(std::string_view name);
  // The window of the head entry when it is a window event for a shown window.
  Form* shownWindowOfHead();
  void deliverHead(Form& form);
  [[noreturn]] void misfit(const ResponseEntry& entry, const std::string& what) const;
  [[noreturn]] void ranOut(const std::string& what) const;

  std::string fileName_;
  std::deque<ResponseEntry> entries_;
  std::vector<Window> windows_;
  EventTarget* target_ = nullptr;
};

}  // namespace removecb
