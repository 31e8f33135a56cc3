// A small window for window-system tests and an event target that writes
// down what reaches it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace removecb::testing {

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
