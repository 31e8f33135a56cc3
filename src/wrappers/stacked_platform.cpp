#include "wrappers/stacked_platform.h"

#include "wrappers/dry_run.h"
#include "wrappers/observed_dde.h"
#include "wrappers/observed_files.h"
#include "wrappers/observed_kernel.h"
#include "wrappers/observed_registry.h"
#include "wrappers/observed_windows.h"

namespace removecb {

namespace {

// The dry run's decorator of a service, or the raw service without a dry run.
template <typename Service, typename Decorator>
Service& BelowObservation(const std::unique_ptr<DryRun>& dryRun, Decorator DryRun::*decorator, Service& raw) {
  return dryRun ? static_cast<Service&>((*dryRun).*decorator) : raw;
}

// The caller's decorator over a service, kept in holder; the service itself
// without one.
template <typename Service>
Service& Decorated(const Decorator<Service>& decorate, Service& below, std::unique_ptr<Service>& holder) {
  if (decorate) holder = decorate(below);
  return holder ? *holder : below;
}

}  // namespace

// Declared in the order they lie on each other.
struct StackedPlatform::Stack {
  Stack(const RawServices& raw, Journal& sink, const StackChoices& choices)
      : journal(sink),
        version(raw.version),
        clock(raw.clock),
        dryRun(choices.dryRun ? std::make_unique<DryRun>(raw, sink) : nullptr),
        machineFiles(BelowObservation(dryRun, &DryRun::files, raw.files)),
        files(Decorated(choices.decorate.files, machineFiles, extraFiles), sink),
        kernel(Decorated(choices.decorate.kernel, BelowObservation(dryRun, &DryRun::kernel, raw.kernel), extraKernel),
               sink),
        registry(Decorated(choices.decorate.registry, BelowObservation(dryRun, &DryRun::registry, raw.registry),
                           extraRegistry),
                 sink),
        dde(Decorated(choices.decorate.dde, BelowObservation(dryRun, &DryRun::dde, raw.dde), extraDde), sink),
        windows(raw.windows, sink),
        record(Decorated(choices.decorate.record, BelowObservation(dryRun, &DryRun::record, raw.record),
                         extraRecord)) {}

  Journal& journal;
  VersionLibrary& version;
  Clock& clock;
  std::unique_ptr<DryRun> dryRun;  // only for a dry run
  FileSystem& machineFiles;        // the raw files, or the dry run's overlay on them
  // The caller's decorators, when there are.
  std::unique_ptr<FileSystem> extraFiles;
  std::unique_ptr<Kernel> extraKernel;
  std::unique_ptr<Registry> extraRegistry;
  std::unique_ptr<DdeClient> extraDde;
  std::unique_ptr<RunRecordStore> extraRecord;
  ObservedFiles files;
  ObservedKernel kernel;
  ObservedRegistry registry;
  ObservedDde dde;
  ObservedWindows windows;
  // Not a change of the machine's, so not observed.
  RunRecordStore& record;
};

StackedPlatform::StackedPlatform(const RawServices& raw, Journal& journal, StackChoices choices)
    : stack_(std::make_unique<Stack>(raw, journal, choices)) {}

StackedPlatform::~StackedPlatform() = default;

Platform StackedPlatform::platform() {
  Stack& s = *stack_;
  return Platform{s.kernel, s.version, s.files, s.registry, s.dde, s.windows, s.clock, s.journal, s.record};
}

}  // namespace removecb
