#include "wrappers/stacked_platform.h"

#include "wrappers/dry_run.h"
#include "wrappers/keeping_dde.h"
#include "wrappers/keeping_files.h"
#include "wrappers/keeping_kernel.h"
#include "wrappers/keeping_registry.h"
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

// The keepers of an undo archive over the raw services.
struct Keepers {
  Keepers(const RawServices& raw, const KeepChoice& keep, Journal& journal)
      : files(raw.files, *keep.archive, journal),
        kernel(raw.kernel, raw.files, *keep.archive, journal),
        registry(raw.registry, *keep.archive, journal),
        dde(raw.dde, raw.files, *keep.groups, *keep.archive, journal) {}

  KeepingFiles files;
  KeepingKernel kernel;
  KeepingRegistry registry;
  KeepingDde dde;
};

// What lies below the caller's decorators: the dry run, the keepers, or
// the raw service.
template <typename Service, typename DryDecorator, typename KeepDecorator>
Service& Below(const std::unique_ptr<DryRun>& dryRun, DryDecorator DryRun::*dry,
               const std::unique_ptr<Keepers>& keepers, KeepDecorator Keepers::*keeper, Service& raw) {
  if (keepers) return (*keepers).*keeper;
  return BelowObservation(dryRun, dry, raw);
}

}  // namespace

// Declared in the order they lie on each other.
struct StackedPlatform::Stack {
  Stack(const RawServices& raw, Journal& sink, const StackChoices& choices)
      : journal(sink),
        version(raw.version),
        clock(raw.clock),
        dryRun(choices.dryRun ? std::make_unique<DryRun>(raw, sink) : nullptr),
        keepers(!choices.dryRun && choices.keep.archive ? std::make_unique<Keepers>(raw, choices.keep, sink)
                                                        : nullptr),
        machineFiles(Below(dryRun, &DryRun::files, keepers, &Keepers::files, raw.files)),
        files(Decorated(choices.decorate.files, machineFiles, extraFiles), sink),
        kernel(Decorated(choices.decorate.kernel, Below(dryRun, &DryRun::kernel, keepers, &Keepers::kernel, raw.kernel),
                         extraKernel),
               sink),
        registry(Decorated(choices.decorate.registry,
                           Below(dryRun, &DryRun::registry, keepers, &Keepers::registry, raw.registry), extraRegistry),
                 sink),
        dde(Decorated(choices.decorate.dde, Below(dryRun, &DryRun::dde, keepers, &Keepers::dde, raw.dde), extraDde),
            sink),
        windows(raw.windows, sink),
        record(Decorated(choices.decorate.record, BelowObservation(dryRun, &DryRun::record, raw.record),
                         extraRecord)) {}

  Journal& journal;
  VersionLibrary& version;
  Clock& clock;
  std::unique_ptr<DryRun> dryRun;    // only for a dry run
  std::unique_ptr<Keepers> keepers;  // only for a run that keeps what it changes
  FileSystem& machineFiles;          // the raw files, the dry run's overlay or the keeper on them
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
