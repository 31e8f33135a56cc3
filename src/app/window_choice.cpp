#include "app/window_choice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ui/answers_window_system.h"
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
  if (!options.answers.empty()) {
    std::error_code error;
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
