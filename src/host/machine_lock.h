// One uninstaller on a machine directory at a time: the lock file
// removecb.lock in the machine directory, outside the drive folders, locked
// for as long as the run lasts. A run that was killed leaves the file but no
// lock, so the next one goes ahead.
#pragma once

#include <filesystem>
#include <string>

#include "host/unique_fd.h"

namespace removecb {

class MachineLock {
 public:
  MachineLock() = default;
  // The file goes with the lock.
  ~MachineLock();
  MachineLock(const MachineLock&) = delete;
  MachineLock& operator=(const MachineLock&) = delete;

  // False, with a message for the user in problem, when another removecb
  // holds the machine directory or its lock file cannot be made.
  bool acquire(const std::filesystem::path& machineDir, std::string& problem);

 private:
  std::filesystem::path file_;
  UniqueFd fd_;
};

}  // namespace removecb
