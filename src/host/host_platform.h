// The platform of a machine directory: the host's own services, and over them
// the decorators that every platform's services get.
#pragma once

#include <memory>

#include "host/machine_config.h"
#include "platform/platform.h"
#include "wrappers/stacked_platform.h"

namespace removecb {

// The host's services of a machine directory, before any decorator. The
// journal hears what the host's Program Manager changes.
class HostServices {
 public:
  HostServices(const MachineConfig& config, WindowSystem& windows, Journal& journal, bool instantClock);
  ~HostServices();
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  RawServices raw();
  // The machine's own files, below every decorator.
  FileSystem& files();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

struct HostChoices {
  bool instantClock = false;
  bool dryRun = false;
  ExtraDecorators decorate;  // for tests: calls that fail on purpose
  UndoArchive* keep = nullptr;  // where the run keeps what it changes; none: nothing kept
};

class HostPlatform {
 public:
  HostPlatform(const MachineConfig& config, WindowSystem& windows, Journal& journal, HostChoices choices);

  Platform platform() { return stacked_.platform(); }

 private:
  HostServices host_;
  std::unique_ptr<GroupPlaces> groups_;
  StackedPlatform stacked_;
};

}  // namespace removecb
