// A drive's folder on the host: inside the machine directory, every part of
// it a real directory, so that a drive never leads the machine elsewhere.
#pragma once

#include <filesystem>
#include <string>

namespace removecb {

// relative is the folder's path relative to root as given. Empty when it is
// usable, with the host folder in folder; else why not ("does not exist",
// "must not climb out of the machine directory", ...).
std::string DriveFolderProblem(const std::filesystem::path& root, const std::string& relative,
                               std::filesystem::path& folder);

}  // namespace removecb
