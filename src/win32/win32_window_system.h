// The program's windows on the real Windows API. A drawer only: window
// procedures queue what the user does, and the program takes the queue when
// it processes events or waits for the user, in its own frames.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "platform/interrupts.h"
#include "platform/window_event_queue.h"
#include "platform/window_system.h"
#include "win32/win32_window_fonts.h"
#include "win32/win32_window_icon.h"
#include "win32/win32_window_metrics.h"

namespace removecb {

class Win32FormWindow;

struct Win32WindowChoices {
  // The module whose resources hold the program's icon: the executable.
  HINSTANCE instance = GetModuleHandleA(nullptr);
  bool dryRun = false;  // every title bar says so
  // A wait for the user comes back when a request comes.
  const Interrupts* interrupts = nullptr;
};

class Win32WindowSystem final : public WindowSystem {
 public:
  explicit Win32WindowSystem(Win32WindowChoices choices = {});
  ~Win32WindowSystem() override;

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
  Win32FormWindow* windowOf(Form& form);

  HINSTANCE instance_;
  std::string titleMark_;
  const Interrupts* interrupts_;
  Win32WindowMetrics metrics_;
  Win32WindowFonts fonts_;
  ProgramIcons icons_;
  EventTarget* target_ = nullptr;
  WindowEventQueue queue_;
  std::map<Form*, std::unique_ptr<Win32FormWindow>> windows_;
  bool hourglass_ = false;
};

}  // namespace removecb
