// A small window for window-system tests, an event target that writes down
// what reaches it, a journal that keeps every event, and a clock that writes
// down every wait.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/journal.h"
#include "platform/window_system.h"

namespace removecb::testing {

class RecordingJournal final : public Journal {
 public:
  std::vector<Event> events;
  void record(const Event& event) override { events.push_back(event); }
};

// Its time passes only by the waits.
class IdlingClock final : public Clock {
 public:
  double secondsSinceMidnight() override { return now; }
  FileTime localDateTime() override { return {1996, 8, 13, 12, 0, 0}; }
  void idle(double seconds) override {
    idled.push_back(seconds);
    now += seconds;
  }
  double now = 1000;
  std::vector<double> idled;
};

inline FormDef SmallFormDef(std::string name) {
  FormDef def{.name = std::move(name), .title = "Small", .clientWidth = 3000, .clientHeight = 1500};
  def.controls = {
      ControlDef{.name = "Label1", .kind = ControlKind::Label, .text = "Go on?",
                 .left = 120, .top = 120, .width = 2000, .height = 240},
      ControlDef{.name = "Command1", .kind = ControlKind::Button, .text = "&Yes",
                 .left = 240, .top = 720, .width = 900, .height = 315, .tabIndex = 0},
  };
  return def;
}

class RecordingTarget final : public EventTarget {
 public:
  std::vector<std::string> seen;
  // Runs after each event is written down, as a handler would.
  std::function<void()> onEvent;

  void click(Form& form, std::string_view control) override {
    note("click " + form.name() + "." + std::string(control));
  }
  void key(Form& form, const KeyEvent& key) override {
    note("key " + form.name() + " " + std::to_string(key.code) + (key.shift ? " shift" : "") +
         (key.ctrl ? " ctrl" : "") + (key.alt ? " alt" : ""));
  }
  void close(Form& form) override { note("close " + form.name()); }

 private:
  void note(std::string what) {
    seen.push_back(std::move(what));
    if (onEvent) onEvent();
  }
};

}  // namespace removecb::testing
