// removecb: uninstalls Cram-Box 2.2 from a Windows machine's directory tree.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/options.h"
#include "app/session.h"
#include "app/window_choice.h"
#include "host/clocks.h"
#include "host/host_platform.h"
#include "host/machine.h"

using namespace removecb;

int main(int argc, char** argv) {
  std::string problem;
  auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), Build::Host, problem);
  if (!parsed) return UsageError(Build::Host, problem);
  const Options& options = *parsed;
  if (options.help) {
    std::cout << Usage(Build::Host);
    return 0;
  }
  if (options.version) {
    std::cout << kVersionText << "\n";
    return 0;
  }

  std::string machineDir = options.machine;
  if (machineDir.empty()) {
    const char* fromEnvironment = std::getenv("REMOVECB_MACHINE");
    if (fromEnvironment == nullptr || *fromEnvironment == '\0')
      return UsageError(Build::Host, "no machine directory: give --machine DIR or set REMOVECB_MACHINE");
    machineDir = fromEnvironment;
  }
  MachineConfig config;
  if (!LoadMachine(machineDir, config, problem)) return UsageError(Build::Host, problem);

  // People read the log's times as the real time of day, whatever the clock
  // of the run.
  RealClock timeOfDay;
  Session session(options);
  if (!session.openJournals(timeOfDay, problem)) return UsageError(Build::Host, problem);
  std::unique_ptr<WindowSystem> windows = ChooseWindowSystem(options, problem);
  if (!windows) return UsageError(Build::Host, problem);
  HostPlatform host(config, *windows, session.journal(),
                    {.instantClock = options.instantClock, .dryRun = options.dryRun});
  return session.run(host.platform(), *windows);
}
