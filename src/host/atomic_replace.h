// Writing a file so that it is whole, old or new, whatever happens.
#pragma once

#include <string>
#include <string_view>

#include "host/host_entries.h"
#include "platform/errors.h"

namespace removecb {

// Writes content into a new file beside the target, flushes it and renames it
// over the target. A replaced file's permissions, owner and extended
// attributes (its DOS attributes among them) carry over to the new one.
// Without a target (existing null) the new file takes hostName, and fails
// (75) should a file of that name appear meanwhile. What earlier replaces
// left in the directory when their program was killed goes first.
Err ReplaceFile(int directory, const std::string& hostName, const HostEntry* existing,
                std::string_view content);
// The same with what an open file holds from its offset on, copied by the
// kernel where it can: the content never passes through the program.
Err ReplaceFileFrom(int directory, const std::string& hostName, const HostEntry* existing, int source);

}  // namespace removecb
