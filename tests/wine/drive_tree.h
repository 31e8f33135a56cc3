// What a drive holds, to see what a run changed: every file with its size,
// time and attributes, every folder, by its path in upper case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace removecb::wine {

struct DriveEntry {
  enum Kind { File, Folder, Link } kind = File;
  std::filesystem::path spelled;  // below the drive, as the disk spells it
  // A file's; a folder's time changes with every file made in it.
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  unsigned permissions = 0;
  std::string attributes;  // user.DOSATTRIB; "-" when there is none
  std::string target;      // a link's
  friend bool operator==(const DriveEntry&, const DriveEntry&) = default;
};

using DriveTree = std::map<std::string, DriveEntry>;  // by "WINDOWS/WIN.INI"

DriveTree TreeOfDrive(const std::filesystem::path& drive);

struct TreeChanges {
  std::set<std::string> removed, added, changed;
  friend bool operator==(const TreeChanges&, const TreeChanges&) = default;
};

TreeChanges ChangesBetween(const DriveTree& before, const DriveTree& after);

// The changes without the paths that begin with any of the prefixes.
TreeChanges Without(TreeChanges changes, const std::set<std::string>& prefixes);

std::string Describe(const TreeChanges& changes);

// A copy of a drive after a run on it: a file time within the run's span is
// the run's own moment.
struct DriveAfterRun {
  std::string name;  // of the run, for the differences
  std::filesystem::path drive;
  std::filesystem::file_time_type from, to;
  bool ranAt(std::filesystem::file_time_type time) const { return from <= time && time <= to; }
};

// Where two copies of one drive (before: the tree of both) stand apart after
// a run on each, one line a path: whether it is there, its kind, size,
// bytes, permissions, attributes, link target, and time, except a time that
// each run set within its own span.
std::vector<std::string> DriveDifferences(const DriveTree& before, const DriveAfterRun& one,
                                          const DriveAfterRun& other);

}  // namespace removecb::wine
