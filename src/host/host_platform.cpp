#include "host/host_platform.h"

#include "host/clocks.h"
#include "host/host_dde.h"
#include "host/host_file_system.h"
#include "host/host_kernel.h"
#include "host/host_registry.h"
#include "host/host_run_record.h"
#include "host/host_version_library.h"
#include "wrappers/dry_run_files.h"
#include "wrappers/dry_run_record.h"
#include "wrappers/faulty_dde.h"
#include "wrappers/faulty_registry.h"
#include "wrappers/faulty_run_record.h"
#include "wrappers/observed_dde.h"
#include "wrappers/observed_files.h"
#include "wrappers/observed_registry.h"
#include "wrappers/observed_windows.h"

namespace removecb {

namespace {
std::unique_ptr<Clock> MakeClock(bool instant) {
  if (instant) return std::make_unique<InstantClock>();
  return std::make_unique<RealClock>();
}

std::unique_ptr<DryRunFiles> MakeDryRun(bool dryRun, FileSystem& machine) {
  if (!dryRun) return nullptr;
  return std::make_unique<DryRunFiles>(machine);
}

std::unique_ptr<DryRunRecord> MakeDryRunRecord(bool dryRun, RunRecordStore& machine) {
  if (!dryRun) return nullptr;
  return std::make_unique<DryRunRecord>(machine);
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
        faults(std::move(choices.faults)),
        faultyFiles(machineFiles, faults),
        files(faultyFiles, sink),
        kernel(config, files),
        version(config),
        hostRegistry(config, !choices.dryRun),
        faultyRegistry(hostRegistry, faults),
        registry(faultyRegistry, sink),
        hostDde(config, machineFiles, *clock, sink),
        faultyDde(hostDde, faults),
        dde(faultyDde, sink),
        windows(drawer, sink),
        hostRecord(config),
        dryRunRecord(MakeDryRunRecord(choices.dryRun, hostRecord)),
        faultyRecord(dryRunRecord ? static_cast<RunRecordStore&>(*dryRunRecord) : hostRecord, faults) {}

  Journal& journal;
  std::unique_ptr<Clock> clock;
  HostFileSystem hostFiles;
  std::unique_ptr<DryRunFiles> dryRunFiles;  // only for a dry run
  FileSystem& machineFiles;                  // the host, or the overlay on it
  FaultPlan faults;  // shared by the decorators that inject faults
  FaultyFiles faultyFiles;
  ObservedFiles files;
  HostKernel kernel;
  HostVersionLibrary version;
  HostRegistry hostRegistry;
  FaultyRegistry faultyRegistry;
  ObservedRegistry registry;
  HostDdeClient hostDde;
  FaultyDde faultyDde;
  ObservedDde dde;
  ObservedWindows windows;
  HostRunRecord hostRecord;
  std::unique_ptr<DryRunRecord> dryRunRecord;  // only for a dry run
  FaultyRunRecord faultyRecord;
};

HostPlatform::HostPlatform(const MachineConfig& config, WindowSystem& windows, Journal& journal,
                           HostChoices choices)
    : services_(std::make_unique<Services>(config, windows, journal, std::move(choices))) {}

HostPlatform::~HostPlatform() = default;

int HostPlatform::callsSeenByFaults() const { return services_->faults.calls(); }

Platform HostPlatform::platform() {
  Services& s = *services_;
  return Platform{s.kernel, s.version, s.files, s.registry, s.dde, s.windows, *s.clock, s.journal, s.faultyRecord};
}

}  // namespace removecb
