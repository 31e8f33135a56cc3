// What a path of the machine holds, read through its file system, for the
// archive that keeps it.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "wrappers/undo_archive.h"

namespace removecb {

// False when what is there cannot be told (a file that cannot be read): a
// change of it could not be undone.
bool ReadPathState(FileSystem& files, std::string_view path, PathState& state);

// The path as the machine spells its names ("C:\WINDOWS\WIN.INI" for
// "c:\windows\win.ini"), as far as they exist; the rest as given.
std::string SpelledPath(FileSystem& files, std::string_view path);

// Whether a name fits a pattern in which each "?" stands for one character;
// letter case does not count.
bool FitsPattern(std::string_view name, std::string_view pattern);

// The folder that holds a path ("C:\WINDOWS" for "C:\WINDOWS\WIN.INI",
// "C:\" for "C:\CB"); empty when the path names no folder.
std::string FolderOf(std::string_view path);

// The folder with its time now; false when its time cannot be told.
bool ReadFolder(FileSystem& files, std::string_view path, TouchedFolder& folder);

}  // namespace removecb
