// The program's side of the window system: loads, shows and unloads forms
// with their handlers, and takes the user's events to them. Keys that a
// form's key preview leaves go on to its buttons the usual way.
#pragma once

#include <string_view>
#include <vector>

#include "platform/window_system.h"

namespace removecb {

class FormManager final : public EventTarget {
 public:
  explicit FormManager(WindowSystem& windows);

  WindowSystem& windows() { return windows_; }

  // Loading runs the form's creation handler, once per load.
  void load(Form& form);
  void show(Form& form);  // loads first when needed
  void hide(Form& form);
  // Runs the unload handler, then takes the form away.
  void unload(Form& form);
  // Takes every loaded form away without running handlers: the end.
  void destroyAll();
  void setText(Form& form, std::string_view control, std::string_view text);
  void repaint(Form& form, std::string_view control = {});

  void click(Form& form, std::string_view control) override;
  void key(Form& form, const KeyEvent& key) override;
  void close(Form& form) override;

 private:
  void routeKey(Form& form, const KeyEvent& key);
  void moveFocus(Form& form, bool backwards);
  void press(Form& form, int controlIndex);

  WindowSystem& windows_;
  std::vector<Form*> loaded_;
};

// The letter after "&" in a button text, upper-cased; 0 when none.
char AccessKey(std::string_view text);

}  // namespace removecb
