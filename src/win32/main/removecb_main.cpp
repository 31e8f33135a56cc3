// removecb.exe: uninstalls Cram-Box 2.2 from the Windows machine it runs on.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "win32/main/console_text.h"
#include "win32/main/windows_choice.h"
#include "win32/win32_clock.h"
#include "win32/win32_dde.h"
#include "win32/win32_file_system.h"
#include "win32/win32_kernel.h"
#include "win32/win32_registry.h"
#include "win32/win32_version_library.h"
#include "wrappers/instant_clock.h"
#include "wrappers/observed_dde.h"
#include "wrappers/observed_files.h"
#include "wrappers/observed_registry.h"
#include "wrappers/observed_windows.h"

using namespace removecb;

namespace {

// Win32's own services, with the decorators that report what the program
// does to the journal.
struct Win32Services {
  Win32Services(WindowSystem& drawer, Journal& journal, bool instantClock)
      : instant(instantClock ? std::make_unique<InstantClock>(realClock.secondsSinceMidnight()) : nullptr),
        files(rawFiles, journal),
        registry(rawRegistry, journal),
        dde(rawDde, journal),
        windows(drawer, journal) {}

  Platform platform(Journal& journal) {
    Clock& clock = instant ? static_cast<Clock&>(*instant) : realClock;
    return Platform{kernel, version, files, registry, dde, windows, clock, journal};
  }

  Win32Clock realClock;
  std::unique_ptr<InstantClock> instant;
  Win32Kernel kernel;
  Win32VersionLibrary version;
  Win32FileSystem rawFiles;
  ObservedFiles files;
  Win32Registry rawRegistry;
  ObservedRegistry registry;
  Win32DdeClient rawDde;
  ObservedDde dde;
  ObservedWindows windows;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::string problem;
  auto parsed = ParseOptions(std::vector<std::string>(__argv + 1, __argv + __argc), Build::Windows, problem);
  if (!parsed) return UsageError(Build::Windows, problem);
  const Options& options = *parsed;
  if (options.help) {
    ShowText(Usage(Build::Windows));
    return 0;
  }
  if (options.version) {
    ShowText(std::string(kVersionText) + "\n");
    return 0;
  }
  if (options.dryRun) return UsageError(Build::Windows, "--dry-run is not available in the Windows build yet");

  // People read the log's times as the real time of day, whatever the clock
  // of the run.
  Win32Clock timeOfDay;
  Session session(options);
  if (!session.openJournals(timeOfDay, problem)) return UsageError(Build::Windows, problem);
  std::unique_ptr<WindowSystem> windows = ChooseWindows(options, problem);
  if (!windows) return UsageError(Build::Windows, problem);
  Win32Services services(*windows, session.journal(), options.instantClock);
  return session.run(services.platform(session.journal()), *windows);
}
