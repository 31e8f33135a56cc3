// What a manifest tells of each path: what it held before the run, every
// state the run's changes found or left there, and the folders' times.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "undo/undo_manifest.h"

namespace removecb {

struct PathHistory {
  std::string path;  // in the machine's code page
  StateSummary original;
  std::string member;  // the original content's, for a file
  std::vector<StateSummary> seen;
  // A change whose outcome was never told (the run ended during it): any
  // state may be the run's.
  bool anyState = false;
  // What is there now may be put back: the run's or the original.
  bool mayReplace(const StateSummary& now) const;
};

struct MachineFileHistory {
  std::string member;
  MachineFileState original;
  std::vector<MachineFileState> seen;
  bool anyState = false;
  bool mayReplace(const MachineFileState& now) const;
};

// A file a change made under a name the platform picked, whose name the
// archive never heard: the run ended first.
struct UnnamedFile {
  std::string pattern;             // "C:\WINDOWS\TEMP\CB????.TMP"
  std::vector<std::string> taken;  // the names of that pattern there before
};

struct UndoHistory {
  std::vector<PathHistory> paths;  // in the order of their first change
  std::vector<TouchedFolder> folders;  // each folder's time before its first change
  std::optional<MachineFileHistory> registry;
  std::vector<UnnamedFile> unnamed;
  // The drives' own folders' times before the run, of the drives in whose
  // root the run changed something.
  std::map<char, MachineFileState> driveRoots;
  std::string registryFile;  // its name in the machine directory
};

// Throws nlohmann::ordered_json::exception when the manifest is not of the form.
UndoHistory ReadHistory(const nlohmann::ordered_json& manifest);

}  // namespace removecb
