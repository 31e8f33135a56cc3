// Where Program Manager keeps its groups on the machine, and how one goes.
// Every read and change goes through the machine's FileSystem.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/machine_config.h"
#include "platform/file_system.h"
#include "platform/run_notes.h"

namespace removecb {

class ProgmanGroups {
 public:
  ProgmanGroups(const MachineConfig& config, FileSystem& files) : config_(config), files_(files) {}

  // The group's folder (from Version 3.95 on) or .GRP file (below it);
  // empty when there is no group of that name.
  std::string find(std::string_view name);
  // Every group that find finds, by the name Program Manager shows.
  std::vector<std::string> names();
  // What stays of a group's folder, and why: a file that is none of the
  // group's items, or a folder that holds what the machine cannot see.
  struct Kept {
    std::string path;
    KeptReason reason;
  };
  // The folder's shortcuts and then its folders once they are empty, or the
  // .GRP file and its line in PROGMAN.INI; the error of the first step that
  // failed. Any other file in the folder is the user's: it stays, with the
  // folders that hold it, and goes into kept (except in a Wine prefix, whose
  // shell removes the folder with all it holds).
  Err remove(const std::string& where, std::vector<Kept>& kept);

 private:
  // Wine's shell keeps Start Menu folders, whatever the version.
  bool startMenu() const { return config_.winePrefix || config_.version >= "3.95"; }
  std::string inWindows(std::string_view name) const;
  std::string findGroupFile(std::string_view name);
  // With a trailing backslash; empty when the machine has none.
  std::string programsFolder() const;
  std::vector<std::string> folderNames();
  // The group files that PROGMAN.INI lists, with the group names they hold.
  std::vector<std::pair<std::string, std::string>> groupFiles();
  Err removeFolder(const std::string& folder, std::vector<Kept>& kept);
  Err removeGroupFile(const std::string& file);

  const MachineConfig& config_;
  FileSystem& files_;
};

}  // namespace removecb
