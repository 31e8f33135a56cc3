// What the host keeps of a machine's folders beyond what the machine sees:
// the hidden temporary files that replaces of a killed run left, which only
// the next replace in that folder would take away, and times to the
// nanosecond.
#pragma once

#include <string>

#include "platform/file_time.h"

#include "host/machine_config.h"

namespace removecb {

// Removes them from the folder (a Windows path); nothing when it is not
// there. True when it removed any.
bool RemoveReplaceLeftovers(const MachineConfig& config, const std::string& folder);
// Whether the folder's time is exactly the time given, to the nanosecond
// the host keeps (the machine tells it only to the second).
bool FolderTimeIs(const MachineConfig& config, const std::string& folder, const FileTime& time);

// The same in the machine directory itself (the database's, the run record's).
void RemoveMachineReplaceLeftovers(const MachineConfig& config);

}  // namespace removecb
