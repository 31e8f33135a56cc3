// A file of the machine directory outside the drives (the registration
// database), read and put back as the host keeps it: never through a link,
// whole, old or new, with its time to the nanosecond.
#pragma once

#include <filesystem>
#include <string>

#include "undo/undo_manifest.h"

namespace removecb {

// False, with the problem (without the file's name), when it is there but
// cannot be read as a regular file.
bool ReadMachineFile(const std::filesystem::path& file, MachineFileState& state, std::string& content,
                     std::string& problem);
// Puts back content and time (permissions and extended attributes of what
// is there carry over); false with the problem.
bool RestoreMachineFile(const std::filesystem::path& file, const std::string& content, const MachineFileState& state,
                        std::string& problem);

// A drive's own folder: its time, which no Windows path reaches (a root
// directory has no entry of its own), to the nanosecond.
bool ReadFolderTime(const std::filesystem::path& folder, MachineFileState& state);
bool SetFolderTime(const std::filesystem::path& folder, const MachineFileState& state);

}  // namespace removecb
