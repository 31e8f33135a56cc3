// Reading a file of the machine directory itself (machine.ini,
// registry.reg): never through a symbolic link, never anything but a regular
// file, never blocking on a FIFO.
#pragma once

#include <filesystem>
#include <string>

namespace removecb {

enum class RegularFileRead { Read, Missing, NotRegular, Failed };

// The whole file into content. NotRegular for a link, a FIFO, a directory or
// a device; Failed (errno set) when opening or reading fails otherwise.
RegularFileRead ReadRegularFile(const std::filesystem::path& file, std::string& content);

}  // namespace removecb
