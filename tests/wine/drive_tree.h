// What a drive holds, to see what a run changed: every file with its size,
// time and attributes, every folder, by its path in upper case.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace removecb::wine {

using DriveTree = std::map<std::string, std::string>;  // "WINDOWS/WIN.INI" -> "file 123 ..."

DriveTree TreeOfDrive(const std::filesystem::path& drive);

struct TreeChanges {
  std::set<std::string> removed, added, changed;
  friend bool operator==(const TreeChanges&, const TreeChanges&) = default;
};

TreeChanges ChangesBetween(const DriveTree& before, const DriveTree& after);

// The changes without the paths that begin with any of the prefixes.
TreeChanges Without(TreeChanges changes, const std::set<std::string>& prefixes);

std::string Describe(const TreeChanges& changes);

}  // namespace removecb::wine
