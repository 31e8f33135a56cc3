// Loading a machine directory's settings.
#pragma once

#include <filesystem>
#include <string>

#include "host/machine_config.h"

namespace removecb {

// Reads DIR/machine.ini (optional: every key has a default) into config,
// over the settings of a Wine prefix when DIR is one.
// False with a message for the user in problem when DIR is missing or not a
// directory, or machine.ini cannot be read or holds a setting that makes no
// sense; the program then ends with a usage error.
bool LoadMachine(const std::filesystem::path& dir, MachineConfig& config, std::string& problem);

}  // namespace removecb
