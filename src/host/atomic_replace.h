// Writing a file so that it is whole, old or new, whatever happens.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_entries.h"
#include "platform/errors.h"

namespace removecb {

// What a file held when it was read, to tell whether it still holds it.
struct ContentStamp {
  std::size_t size = 0;
  std::size_t hash = 0;
  static ContentStamp Of(std::string_view content);
  friend bool operator==(const ContentStamp&, const ContentStamp&) = default;
};

// Writes content into a new file beside the target, flushes it and renames it
// over the target. A replaced file's permissions, owner and extended
// attributes (its DOS attributes among them) carry over to the new one, or
// the replacement fails. The target stays locked until the rename, and is
// refused (70) when another program holds it, when its name came to hold
// another file, or when it no longer holds what it held as read (asRead).
// Without a target (existing null) the new file takes hostName, and fails
// (58) should anything of that name be there, seen by the machine or not.
// What earlier replaces left in the directory when their program was
// killed goes first.
Err ReplaceFile(int directory, const std::string& hostName, const HostEntry* existing,
                std::string_view content, const std::optional<ContentStamp>& asRead = std::nullopt);
// The same with what an open file holds from its offset on, copied by the
// kernel where it can: the content never passes through the program.
Err ReplaceFileFrom(int directory, const std::string& hostName, const HostEntry* existing, int source,
                    const std::optional<ContentStamp>& asRead = std::nullopt);

}  // namespace removecb
