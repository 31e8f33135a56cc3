// The registration database of the machine: registry.reg, REGEDIT4 text,
// keys under kClassesRoot matched without regard to letter case.
#pragma once

#include "host/machine_config.h"
#include "host/text_file_registry.h"

namespace removecb {

class HostRegistry final : public TextFileRegistry {
 public:
  // The file is read at the first call, so a run that never needs the
  // database never touches it.
  explicit HostRegistry(const MachineConfig& config);
};

}  // namespace removecb
