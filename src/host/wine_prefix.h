// A Wine prefix as a machine directory: its settings from the prefix itself,
// before any machine.ini in it overrides them.
#pragma once

#include <filesystem>
#include <string>

#include "host/machine_config.h"

namespace removecb {

// A directory with system.reg, user.reg and dosdevices/, none of them a link.
bool IsWinePrefix(const std::filesystem::path& dir);

// The prefix's drives, Windows directory C:\windows, versions, temporary
// folder and Start Menu into config. False with a message for the user when
// its wineserver runs, drive C: leads nowhere inside it, or user.reg cannot
// be read: the version it holds decides what the run does.
bool LoadWinePrefix(const std::filesystem::path& prefix, MachineConfig& config, std::string& problem);

}  // namespace removecb
