// Where a Program Manager group lies on a machine directory: its Start Menu
// folder from Version 3.95 on; below it, its group file and PROGMAN.INI,
// which lists it.
#pragma once

#include "host/machine_config.h"
#include "platform/file_system.h"
#include "wrappers/undo_archive.h"

namespace removecb {

class HostGroupPlaces final : public GroupPlaces {
 public:
  HostGroupPlaces(const MachineConfig& config, FileSystem& files) : config_(config), files_(files) {}
  std::vector<std::string> placesOf(const std::string& group) override;

 private:
  const MachineConfig& config_;
  FileSystem& files_;
};

}  // namespace removecb
