// removecb: uninstalls Cram-Box 2.2 from a Windows machine's directory tree.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/options.h"
#include "app/session.h"
#include "app/undo_commands.h"
#include "app/window_choice.h"
#include "host/host_platform.h"
#include "host/machine.h"
#include "host/machine_lock.h"
#include "host/signal_interrupts.h"
#include "wrappers/interruptible_windows.h"

using namespace removecb;

int main(int argc, char** argv) {
  std::string problem;
  auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), Build::Host, problem);
  if (!parsed) return UsageError(Build::Host, problem);
  const Options& options = *parsed;
  // Help and version are answered before a machine is looked for, so they work without one.
  if (options.help) {
    std::cout << Usage(Build::Host) << '\n' << Help(Build::Host);
    return 0;
  }
  if (options.version) {
    std::cout << kVersionText << "\n";
    return 0;
  }

  std::string machineDir = options.machine;
  if (machineDir.empty()) {
    // Asked only when the option gave nothing; a variable set to an empty text counts as not set.
    const char* fromEnvironment = std::getenv("REMOVECB_MACHINE");
    if (fromEnvironment == nullptr || *fromEnvironment == '\0')
      return UsageError(Build::Host, "no machine directory: give --machine DIR or set REMOVECB_MACHINE");
    machineDir = fromEnvironment;
  }
  MachineConfig config;
  if (!LoadMachine(machineDir, config, problem)) return UsageError(Build::Host, problem);
  // Declared before the sessions, the archive and the host, so it is destroyed after them, and
  // taken before a restore or an uninstall can begin.
  MachineLock lock;
  if (!lock.acquire(config.root, problem)) return UsageError(Build::Host, problem);
  // Asked before any journal is opened; the archive itself is made further down, for an uninstall
  // only.
  if (!options.keepRemoved.empty() && !KeepArchiveAllowed(options, config, problem))
    return UsageError(Build::Host, problem);
  // A restore ends here, with no windows chosen and no signals caught.
  if (!options.restore.empty()) {
    Session session(options);
    if (!session.openJournals(machineDir, problem)) return UsageError(Build::Host, problem);
    return RunRestore(options, config, session);
  }

  // Ctrl+C and a request to end are the user's, as the Cancel button.
  SignalInterrupts interrupts;
  // Chosen before the journals are opened, so a refusal here leaves them unopened.
  std::unique_ptr<WindowSystem> drawer = ChooseWindowSystem(options, interrupts, config.version, problem);
  if (!drawer) return UsageError(Build::Host, problem);
  Session session(options);
  if (!session.openJournals(machineDir, problem)) return UsageError(Build::Host, problem);
  // Stays null unless removed files are to be kept, and the host is then handed a null pointer. It
  // outlives the host, which gets only the bare address.
  std::unique_ptr<ZipUndoArchive> archive;
  if (!options.keepRemoved.empty() && !(archive = MakeKeepArchive(options, config, problem)))
    return UsageError(Build::Host, problem);
  // The host sees the windows through this wrapper, while the session is given the drawer itself
  // as well.
  InterruptibleWindows windows(*drawer, interrupts, session.journal());
  HostPlatform host(config, windows, session.journal(),
                    {.instantClock = options.instantClock, .dryRun = options.dryRun, .keep = archive.get()});
  const int status = session.run(host.platform(), *drawer);
  // Reported after the run, without changing the exit status.
  if (archive) ReportArchiveFailure(*archive);
  return status;
}
