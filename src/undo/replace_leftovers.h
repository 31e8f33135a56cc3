// What replaces of a killed run left in a folder of the machine: the host's
// hidden temporary files, which no Windows program sees and only the next
// replace in that folder would take away.
#pragma once

#include <string>

#include "host/machine_config.h"

namespace removecb {

// Removes them from the folder (a Windows path); nothing when it is not
// there. True when it removed any.
bool RemoveReplaceLeftovers(const MachineConfig& config, const std::string& folder);
// The same in the machine directory itself (the database's, the run record's).
void RemoveMachineReplaceLeftovers(const MachineConfig& config);

}  // namespace removecb
