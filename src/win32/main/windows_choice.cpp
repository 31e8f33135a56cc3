#include "win32/main/windows_choice.h"

#include "app/response_file_choice.h"
#if __has_include("win32/win32_window_system.h")
#include "win32/win32_window_system.h"
#define REMOVECB_HAVE_WIN32_WINDOWS 1
#endif

namespace removecb {

std::unique_ptr<WindowSystem> ChooseWindows(const Options& options, std::string& problem) {
  if (!options.answers.empty()) return AnswersFromFile(options.answers, problem);
#ifdef REMOVECB_HAVE_WIN32_WINDOWS
  return std::make_unique<Win32WindowSystem>();
#else
  problem = "this removecb.exe has no windows of its own yet: give --answers FILE";
  return nullptr;
#endif
}

}  // namespace removecb
