/*
 * Builds the services of one machine directory and lends them out by reference. They live together
 * in Parts; raw() gathers them into a RawServices, and HostPlatform passes that to a
 * StackedPlatform, which puts the decorators over them. What raw() returns is good only while its
 * HostServices lives.
 */
#include "host/host_platform.h"

#include "host/clocks.h"
#include "host/host_dde.h"
#include "host/host_file_system.h"
#include "host/host_kernel.h"
#include "host/host_registry.h"
#include "host/host_run_record.h"
#include "host/host_version_library.h"
#include "host/wine_registry.h"
#include "wrappers/instant_clock.h"

namespace removecb {

namespace {

std::unique_ptr<Registry> RegistryOf(const MachineConfig& config) {
  if (config.registryFormat == RegistryFormat::Wine) return std::make_unique<WineRegistry>(config);
  return std::make_unique<HostRegistry>(config);
}

}  // namespace

// The kernel and Program Manager work on the machine's files themselves, as
// a platform's own kernel and Program Manager do.
struct HostServices::Parts {
  // Members are built in the order of their declaration, not of this list: clock needs realClock
  // and instant, and the later services need files and clock. The kernel and the version library
  // keep a reference to config, so it must outlive them.
  Parts(const MachineConfig& config, WindowSystem& drawer, Journal& journal, bool instantClock)
      : instant(instantClock ? std::make_unique<InstantClock>(realClock) : nullptr),
        clock(instant ? static_cast<Clock&>(*instant) : realClock),
        files(config),
        kernel(config, files),
        version(config, files),
        registry(RegistryOf(config)),
        dde(config, files, clock, journal),
        windows(drawer),
        record(config) {}

  RealClock realClock;
  std::unique_ptr<InstantClock> instant;  // only for an instant run
  Clock& clock;
  HostFileSystem files;
  HostKernel kernel;
  HostVersionLibrary version;
  std::unique_ptr<Registry> registry;
  HostDdeClient dde;
  WindowSystem& windows;
  HostRunRecord record;
};

HostServices::HostServices(const MachineConfig& config, WindowSystem& windows, Journal& journal, bool instantClock)
    : parts_(std::make_unique<Parts>(config, windows, journal, instantClock)) {}

// Defined here, where Parts is complete: the unique_ptr cannot delete a type that is only
// declared.
HostServices::~HostServices() = default;

RawServices HostServices::raw() {
  Parts& p = *parts_;
  return RawServices{p.kernel, p.version, p.files, *p.registry, p.dde, p.windows, p.clock, p.record};
}

// host_ is declared before stacked_, so the services exist when raw() is called and go after the
// decorators that use them.
HostPlatform::HostPlatform(const MachineConfig& config, WindowSystem& windows, Journal& journal,
                           HostChoices choices)
    : host_(config, windows, journal, choices.instantClock),
      stacked_(host_.raw(), journal, {.dryRun = choices.dryRun, .decorate = std::move(choices.decorate)}) {}

}  // namespace removecb
