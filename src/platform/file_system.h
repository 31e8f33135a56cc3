// Drives, names, attributes and files of the machine, by Windows paths in
// the ANSI code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/file_time.h"

namespace removecb {

enum FileAttribute : unsigned {
  kAttrNormal = 0,
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrDirectory = 16,
  kAttrArchive = 32,
};

// Search masks: normal, read-only, hidden and system files; and normal,
// read-only and hidden files with directories (a directory's "." included).
inline constexpr unsigned kMaskFiles = kAttrReadOnly | kAttrHidden | kAttrSystem;
inline constexpr unsigned kMaskFilesAndDirectories =
    kAttrReadOnly | kAttrHidden | kAttrDirectory;
inline constexpr unsigned kMaskEverything = kMaskFiles | kAttrDirectory;

// As DOS searches: read-only and archive files always match; hidden, system
// and directories only when the mask holds their bit.
inline bool MaskAdmits(unsigned mask, unsigned attributes) {
  const unsigned needed = attributes & (kAttrHidden | kAttrSystem | kAttrDirectory);
  return (needed & ~mask) == 0;
}

// A handle the platform gives is never negative, so that a decorator may
// give out negative ones of its own.
using FileHandle = int;

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // First entry matching a name (or, for a path ending in "\", the first entry
  // of that directory) whose attributes the mask admits; empty when none.
  virtual Err find(std::string_view pattern, unsigned mask, std::string& name) = 0;
  // Every entry of a directory that the mask admits, in the order find takes
  // them ("." first for a mask with directories, then by listsBefore); 76
  // when there is no such directory.
  virtual Err list(std::string_view directory, unsigned mask, std::vector<std::string>& names) = 0;
  // The order of the names in a listing: true when a comes before b. A
  // decorator that lists names of its own puts them in this order too.
  virtual bool listsBefore(std::string_view a, std::string_view b) = 0;
  virtual Err attributes(std::string_view path, unsigned& attributes) = 0;
  virtual Err setAttributes(std::string_view path, unsigned attributes) = 0;
  virtual Err remove(std::string_view path) = 0;
  virtual Err removeDirectory(std::string_view path) = 0;
  // A file that another program holds is opened and read all the same, as
  // one shared for reading is; deleting or writing it fails (70).
  virtual Err openForReading(std::string_view path, FileHandle& handle) = 0;
  // Whether another program holds the file, so that deleting or writing it
  // would fail: what a run that only plans its changes asks.
  virtual bool inUse(std::string_view path) = 0;
  virtual Err close(FileHandle handle) = 0;
  virtual void closeAll() = 0;
  virtual Err length(std::string_view path, std::uint64_t& bytes) = 0;
  virtual Err modified(std::string_view path, FileTime& time) = 0;
  virtual Err readAll(std::string_view path, std::string& content) = 0;
  // Writes a file from its first byte, creating it when missing.
  virtual Err writeAll(std::string_view path, std::string_view content) = 0;
  // Copies a file over another; the target is whole, old or new, throughout.
  virtual Err copy(std::string_view from, std::string_view to) = 0;
  // As writeAll and copy, but only to a name that nothing holds, never over
  // anything: 58 when the name is taken, also by one that appears meanwhile
  // or by an entry the machine cannot see.
  virtual Err writeNew(std::string_view path, std::string_view content) = 0;
  virtual Err copyToNew(std::string_view from, std::string_view to) = 0;
  // Makes a directory; 75 when the name is taken, 76 when its parent is missing.
  virtual Err makeDirectory(std::string_view path) = 0;
  // Sets the last-modified date and time of a file or a directory; 5 for a
  // time that is no day of the calendar.
  virtual Err setModified(std::string_view path, const FileTime& time) = 0;
};

}  // namespace removecb
