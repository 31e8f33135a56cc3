// Whether another program changed a file since it was read: a rewrite that
// the file system refused then reads the file again rather than fail.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/file_system.h"

namespace removecb {

// How often a rewrite starts again on a file that others keep changing.
inline constexpr int kRewriteAttempts = 5;

// What a file held, in one number: a change is told without a copy of it.
std::size_t ContentHash(std::string_view content);

// True when the file reads back as something other than what was read.
bool ChangedSince(FileSystem& files, std::string_view path, std::size_t readHash);

}  // namespace removecb
