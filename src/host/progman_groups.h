// Where Program Manager keeps its groups on the machine, and how one goes.
// Every read and change goes through the machine's FileSystem.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/machine_config.h"
#include "platform/file_system.h"

namespace removecb {

class ProgmanGroups {
 public:
  ProgmanGroups(const MachineConfig& config, FileSystem& files) : config_(config), files_(files) {}

  // The group's folder (from Version 3.95 on) or .GRP file (below it);
  // empty when there is no group of that name.
  std::string find(std::string_view name);
  // Every group that find finds, by the name Program Manager shows.
  std::vector<std::string> names();
  // The folder with all it holds, or the .GRP file and its line in
  // PROGMAN.INI; false when any of it could not go.
  bool remove(const std::string& where);

 private:
  bool startMenu() const { return config_.version >= "3.95"; }
  std::string inWindows(std::string_view name) const;
  std::string findGroupFile(std::string_view name);
  std::string programsFolder() const { return inWindows("Start Menu\\Programs\\"); }
  std::vector<std::string> folderNames();
  // The group files that PROGMAN.INI lists, with the group names they hold.
  std::vector<std::pair<std::string, std::string>> groupFiles();
  bool removeFolder(const std::string& folder);
  bool removeGroupFile(const std::string& file);

  const MachineConfig& config_;
  FileSystem& files_;
};

}  // namespace removecb
