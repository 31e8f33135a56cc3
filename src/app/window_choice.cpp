#include "app/window_choice.h"

#include <cstdlib>
#include <iostream>

#include "app/response_file_choice.h"
#include "ui/console_window_system.h"
#ifdef REMOVECB_HAVE_GUI
#include "gui/fltk_window_system.h"
#endif

namespace removecb {

namespace {

#ifdef REMOVECB_HAVE_GUI
bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0' && FltkWindowSystem::displayAvailable();
}
#endif

std::unique_ptr<WindowSystem> RealWindows(std::string& problem) {
#ifdef REMOVECB_HAVE_GUI
  if (!HaveDisplay()) {
    problem = "--ui gui needs an X display (is DISPLAY set?)";
    return nullptr;
  }
  return std::make_unique<FltkWindowSystem>();
#else
  problem = "this removecb was built without real windows; use --ui console";
  return nullptr;
#endif
}

}  // namespace

std::unique_ptr<WindowSystem> ChooseWindowSystem(const Options& options, std::string& problem) {
  if (!options.answers.empty()) return AnswersFromFile(options.answers, problem);
  switch (options.ui) {
    case UiChoice::Gui:
      return RealWindows(problem);
    case UiChoice::Console:
      return std::make_unique<ConsoleWindowSystem>(0, std::cout);
    case UiChoice::Auto:
#ifdef REMOVECB_HAVE_GUI
      if (HaveDisplay()) return std::make_unique<FltkWindowSystem>();
#endif
      return std::make_unique<ConsoleWindowSystem>(0, std::cout);
  }
  return nullptr;
}

}  // namespace removecb
