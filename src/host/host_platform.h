// The platform of a machine directory: the host's services, each wrapped so
// that what the program does to the machine reaches the journal.
#pragma once

#include <memory>

#include <vector>

#include "host/machine_config.h"
#include "platform/platform.h"
#include "wrappers/faulty_files.h"

namespace removecb {

struct HostChoices {
  bool instantClock = false;
  bool dryRun = false;
  std::vector<FaultRule> faults;  // for tests: calls that fail on purpose
};

class HostPlatform {
 public:
  HostPlatform(const MachineConfig& config, WindowSystem& windows, Journal& journal, HostChoices choices);
  ~HostPlatform();
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  Platform platform();
  // For tests: every call the injected faults were asked about.
  int callsSeenByFaults() const;

 private:
  struct Services;
  std::unique_ptr<Services> services_;
};

}  // namespace removecb
