#include "host/host_platform.h"

#include "host/clocks.h"
#include "host/host_dde.h"
#include "host/host_file_system.h"
#include "host/host_kernel.h"
#include "host/host_registry.h"
#include "host/host_version_library.h"
#include "wrappers/dry_run_files.h"
#include "wrappers/instant_clock.h"
#include "wrappers/observed_dde.h"
#include "wrappers/observed_files.h"
#include "wrappers/observed_registry.h"
#include "wrappers/observed_windows.h"

namespace removecb {

namespace {
std::unique_ptr<Clock> MakeClock(bool instant) {
  // An instant run starts at the real time of day.
  if (instant) return std::make_unique<InstantClock>(RealClock().secondsSinceMidnight());
  return std::make_unique<RealClock>();
}

std::unique_ptr<DryRunFiles> MakeDryRun(bool dryRun, FileSystem& machine) {
  if (!dryRun) return nullptr;
  return std::make_unique<DryRunFiles>(machine);
}
}  // namespace

// Declared in the order they depend on each other. A dry run's overlay lies
// straight on the host, so injected faults and Program Manager meet the
// machine as the run left it, exactly as in a real run.
struct HostPlatform::Services {
  Services(const MachineConfig& config, WindowSystem& drawer, Journal& sink, HostChoices choices)
      : journal(sink),
        clock(MakeClock(choices.instantClock)),
        hostFiles(config),
        dryRunFiles(MakeDryRun(choices.dryRun, hostFiles)),
        machineFiles(dryRunFiles ? static_cast<FileSystem&>(*dryRunFiles) : hostFiles),
        faultyFiles(machineFiles, std::move(choices.faults)),
        files(faultyFiles, sink),
        kernel(config, files),
        version(config),
        hostRegistry(config, !choices.dryRun),
        registry(hostRegistry, sink),
        hostDde(config, machineFiles, *clock, sink),
        dde(hostDde, sink),
        windows(drawer, sink) {}

  Journal& journal;
  std::unique_ptr<Clock> clock;
  HostFileSystem hostFiles;
  std::unique_ptr<DryRunFiles> dryRunFiles;  // only for a dry run
  FileSystem& machineFiles;                  // the host, or the overlay on it
  FaultyFiles faultyFiles;
  ObservedFiles files;
  HostKernel kernel;
  HostVersionLibrary version;
  HostRegistry hostRegistry;
  ObservedRegistry registry;
  HostDdeClient hostDde;
  ObservedDde dde;
  ObservedWindows windows;
};

HostPlatform::HostPlatform(const MachineConfig& config, WindowSystem& windows, Journal& journal,
                           HostChoices choices)
    : services_(std::make_unique<Services>(config, windows, journal, std::move(choices))) {}

HostPlatform::~HostPlatform() = default;

Platform HostPlatform::platform() {
  Services& s = *services_;
  return Platform{s.kernel, s.version, s.files, s.registry, s.dde, s.windows, *s.clock, s.journal};
}

}  // namespace removecb
