/*
 * Picks the one window system of a run in a fixed order: an unattended run gets the console, then
 * a named response file supplies the answers, and only then does the --ui choice count. A choice
 * that cannot be had gives null with the reason in problem. A build without REMOVECB_HAVE_GUI
 * turns an automatic choice into the console and refuses real windows.
 */
#include "app/window_choice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ui/answers_window_system.h"
#include "ui/console_window_system.h"
#include "ui/word_wrap.h"
#ifdef REMOVECB_HAVE_GUI
#include "gui/fltk_window_system.h"
#endif

namespace removecb {

namespace {

#ifdef REMOVECB_HAVE_GUI
bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  // An unset or empty DISPLAY settles the question before the display itself is tried.
  return display != nullptr && *display != '\0' && FltkWindowSystem::displayAvailable();
}
#endif

// Interrupts are handed on by address, so the caller's object must outlive the window system.
// Errors are answered with abort unless the options say to ignore them.
std::unique_ptr<WindowSystem> Console(const Options& options, const Interrupts& interrupts) {
  return std::make_unique<ConsoleWindowSystem>(0, std::cout,
                                               ConsoleChoices{.interrupts = &interrupts,
                                                              .dryRun = options.dryRun,
                                                              .unattended = options.unattended,
                                                              .onError = options.ignoreErrors ? kIdIgnore : kIdAbort,
                                                              .width = TerminalColumns(1)});
}

std::unique_ptr<WindowSystem> RealWindows(const Options& options, const Interrupts& interrupts,
                                          std::string_view windowsVersion, std::string& problem) {
#ifdef REMOVECB_HAVE_GUI
  // An explicit --ui gui is refused without a display; it does not fall back to the console.
  if (!HaveDisplay()) {
    problem = "--ui gui needs an X display (is DISPLAY set?)";
    return nullptr;
  }
  return std::make_unique<FltkWindowSystem>(GuiChoices{
      .interrupts = &interrupts, .dryRun = options.dryRun, .windowsVersion = std::string(windowsVersion)});
#else
  (void)options;
  (void)interrupts;
  (void)windowsVersion;
  problem = "this removecb was built without real windows; use --ui console";
  return nullptr;
#endif
}

}  // namespace

std::unique_ptr<WindowSystem> ChooseWindowSystem(const Options& options, const Interrupts& interrupts,
                                                 std::string_view windowsVersion, std::string& problem) {
  // Nobody to look at windows: the console draws what happens.
  if (options.unattended) return Console(options, interrupts);
  if (!options.answers.empty()) {
    std::error_code error;
    // A directory gets its own message, since opening one as a stream may succeed.
    if (std::filesystem::is_directory(options.answers, error)) {
      problem = "the response file " + options.answers + " is a directory";
      return nullptr;
    }
    std::ifstream in(options.answers, std::ios::binary);
    if (!in) {
      problem = "cannot read the response file " + options.answers;
      return nullptr;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return std::make_unique<AnswersWindowSystem>(options.answers, content.str());
  }
  switch (options.ui) {
    case UiChoice::Gui:
      return RealWindows(options, interrupts, windowsVersion, problem);
    case UiChoice::Console:
      return Console(options, interrupts);
    case UiChoice::Auto:
#ifdef REMOVECB_HAVE_GUI
      // Without a display the automatic choice falls through to the console, so it leaves no
      // problem behind.
      if (HaveDisplay()) return RealWindows(options, interrupts, windowsVersion, problem);
#endif
      return Console(options, interrupts);
  }
  // The three choices all return above; this covers a value outside them.
  return nullptr;
}

}  // namespace removecb
