// A machine that the machine maker wrote, in a temporary folder, with the
// settings its machine.ini holds.
#pragma once

#include <filesystem>
#include <string_view>

#include "host/machine_config.h"
#include "make_machine/machine_maker.h"
#include "support/machine_dir.h"

namespace removecb::test {

// Has the machine maker fill a subfolder of a temporary MachineDir, then builds by hand the
// settings that match the options given. host() resolves paths in the made machine, not in the
// MachineDir around it, whose own drive folder stays unused.
class MadeMachine {
 public:
  explicit MadeMachine(const machine::MachineOptions& options = {})
      : layout_(options), dir_(temp_.root() / "machine") {
    machine::MakeMachine(dir_, options);
    config_.root = dir_;
    config_.drives['C'] = dir_ / "drive_c";
    config_.version = layout_.windows95() ? "3.95" : "3.10";
    config_.progmanRunning = options.progmanRunning;
    config_.progmanAckDelay = options.progmanAckDelay;
  }

  const machine::MachineLayout& layout() const { return layout_; }
  const std::filesystem::path& dir() const { return dir_; }
  const MachineConfig& config() const { return config_; }
  std::filesystem::path host(std::string_view windowsPath) const { return machine::HostPath(dir_, windowsPath); }

 private:
  // Declared before dir_, whose initial value is a path below this folder; destroyed after it,
  // taking the made machine along.
  MachineDir temp_;
  machine::MachineLayout layout_;
  std::filesystem::path dir_;
  MachineConfig config_;
};

}  // namespace removecb::test
