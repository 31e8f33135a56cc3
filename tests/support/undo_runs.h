// Runs that keep what they change, and the restores that undo them, on a
// made machine directory.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/removecb_command.h"

namespace removecb::test {

// The machine's times to the whole second, as the machine keeps them: the
// tree a restore must give back, time for time.
void TimesToWholeSeconds(const std::filesystem::path& root);

// A whole uninstall answered Yes throughout, keeping what it changes in archive.
CommandResult RunKeeping(const std::filesystem::path& machine, const std::filesystem::path& archive);
// removecb --restore archive on the machine, with the extra arguments.
CommandResult RunRestore(const std::filesystem::path& machine, const std::filesystem::path& archive,
                         const std::vector<std::string>& extra = {});

// The entries in which two snapshots differ, by name.
std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b);

}  // namespace removecb::test
