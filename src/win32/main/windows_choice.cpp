/*
 * Builds the window system from the answers file when the options name one, otherwise the Win32
 * one, which also learns of a dry run.
 */
#include "win32/main/windows_choice.h"

#include "app/response_file_choice.h"
#include "win32/win32_window_system.h"

namespace removecb {

std::unique_ptr<WindowSystem> ChooseWindows(const Options& options, std::string& problem) {
  if (!options.answers.empty()) return AnswersFromFile(options.answers, problem);
  return std::make_unique<Win32WindowSystem>(Win32WindowChoices{.dryRun = options.dryRun});
}

}  // namespace removecb
