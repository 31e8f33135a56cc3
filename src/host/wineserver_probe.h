// Whether a wineserver serves a Wine prefix now: it then owns the prefix's
// registry files and writes them back whenever it likes.
#pragma once

#include <filesystem>

namespace removecb {

// Told without connecting to it: the server holds a lock on the file lock
// in its server directory, server-<device>-<inode> in hexadecimal of the
// prefix, which lies in /tmp/.wine-<uid>/ or, with Debian's Wine, in a
// folder of the temporary directory that the prefix's file wineserver
// names; and the server works in that directory.
bool WineserverRunning(const std::filesystem::path& prefix);

}  // namespace removecb
