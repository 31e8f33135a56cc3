// removecb.exe: uninstalls Cram-Box 2.2 from the Windows machine it runs on.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "win32/main/console_text.h"
#include "win32/main/windows_choice.h"
#include "win32/win32_services.h"
#include "wrappers/stacked_platform.h"

using namespace removecb;

namespace {

// What the log's header names: the computer the program runs on.
std::string MachineName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // In bytes with the terminating null, for which the buffer has its extra element.
  DWORD size = sizeof name;
  if (!GetComputerNameA(name, &size)) return "this computer";
  return std::string("this computer (") + name + ")";
}

}  // namespace

// Help and version return before any window system or journal exists. The window system is
// declared ahead of the services and the platform stacked on them, so it is destroyed after both.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::string problem;
  // WinMain gets its command line as one string, so the runtime's split __argv is used, without
  // the program's name in front.
  auto parsed = ParseOptions(std::vector<std::string>(__argv + 1, __argv + __argc), Build::Windows, problem);
  if (!parsed) return UsageError(Build::Windows, problem);
  const Options& options = *parsed;
  if (options.help) {
    ShowText(std::string(Usage(Build::Windows)) + "\n" + std::string(Help(Build::Windows)));
    return 0;
  }
  if (options.version) {
    ShowText(std::string(kVersionText) + "\n");
    return 0;
  }

  std::unique_ptr<WindowSystem> windows = ChooseWindows(options, problem);
  if (!windows) return UsageError(Build::Windows, problem);
  Session session(options);
  // The journals must be open before the platform is stacked, because it is given
  // session.journal().
  if (!session.openJournals(MachineName(), problem)) return UsageError(Build::Windows, problem);
  Win32Services services(*windows, options.instantClock);
  StackedPlatform stacked(services.raw(), session.journal(), {.dryRun = options.dryRun});
  return session.run(stacked.platform(), *windows);
}
