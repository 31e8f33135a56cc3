// The program's windows on X11, drawn with FLTK: small, C++, quick to start
// and packaged by Debian. A drawer only: it queues what the user does and
// hands it to the event target from the program's own frames.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "gui/screen_metrics.h"
#include "gui/window_event.h"
#include "platform/interrupts.h"
#include "platform/window_system.h"

namespace removecb {

class FormWindow;

struct GuiChoices {
  // A wait for the user comes back when a request comes.
  const Interrupts* interrupts = nullptr;
  bool dryRun = false;          // every title bar says so
  std::string windowsVersion;   // whose look-alike fonts the windows use
};

class FltkWindowSystem final : public WindowSystem {
 public:
  // Opens the display named by DISPLAY; check displayAvailable() first.
  explicit FltkWindowSystem(GuiChoices choices = {});
  ~FltkWindowSystem() override;

  static bool displayAvailable();

  void setEventTarget(EventTarget& target) override { target_ = &target; }
  void load(Form& form) override;
  void show(Form& form) override;
  void hide(Form& form) override;
  void unload(Form& form) override;
  void repaint(Form& form, std::string_view control = {}) override;
  void activate(Form& form) override;
  int messageBox(std::string_view text, int style, std::string_view title) override;
  void beep() override;
  void setPointer(Pointer pointer) override;
  void processEvents() override;
  void waitForUser() override;
  ScreenSize screenSize() override;

 private:
  FormWindow* windowOf(Form& form);
  void deliverQueued();

  bool interruptedSince(int seen) const;

  GuiChoices choices_;
  ScreenMetrics metrics_;
  EventTarget* target_ = nullptr;
  std::map<Form*, std::unique_ptr<FormWindow>> windows_;
  std::deque<WindowEvent> queue_;
  bool hourglass_ = false;
};

}  // namespace removecb
