// Where a run keeps what it changes, so that the run can be undone: told
// before each change what the change touches, it keeps what is there first.
// Platform-neutral: each platform brings its own archive and its own answer
// to where a Program Manager group lies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_time.h"

namespace removecb {

// What one path of the machine holds.
struct PathState {
  bool exists = false;
  bool directory = false;
  unsigned attributes = 0;
  FileTime time{};
  std::string content;  // a file's
};

// A path a change touches: what it holds now, and what the change will leave
// there (none when that cannot be told beforehand: the archive is told once
// the change is made).
struct TouchedPath {
  std::string path;  // a Windows path
  PathState before;
  std::optional<PathState> after;
};

// A folder whose last-modified time a change moves, with that time now.
struct TouchedFolder {
  std::string path;
  FileTime time{};
};

struct UndoChange {
  std::string op;      // as the transcript names it: "delete", "write", "reg-set", "group-delete", ...
  std::string detail;  // what else names it: a registry key, a group, a copy's source
  std::vector<TouchedPath> paths;
  std::vector<TouchedFolder> folders;
  // A change of the registration database, which the archive keeps as the
  // machine keeps it.
  bool registry = false;
  // A file the change makes under a name the platform picks (a temporary
  // file): the pattern of its name ("C:\WINDOWS\TEMP\CB????.TMP") and
  // the names of that pattern there before, so that an undo can tell it
  // should the run end before the archive hears its name.
  std::string makes;
  std::vector<std::string> taken;
};

class UndoArchive {
 public:
  virtual ~UndoArchive() = default;
  // Keeps what the change will touch, as it is before the change; true only
  // once that is safely on the disk. After one false every later call fails
  // too, so that nothing changes that the archive does not hold.
  virtual bool before(const UndoChange& change, std::string& problem) = 0;
  // What the change last told to before left where that could not be told
  // beforehand (paths with an after; the registry read again).
  virtual bool after(const UndoChange& change, std::string& problem) = 0;
  // The archive's name, for messages.
  virtual std::string name() const = 0;
};

// Where a Program Manager group lies on this machine: its folder, or its
// group file and the file that lists it. Empty when there is no such group.
class GroupPlaces {
 public:
  virtual ~GroupPlaces() = default;
  virtual std::vector<std::string> placesOf(const std::string& group) = 0;
};

}  // namespace removecb
