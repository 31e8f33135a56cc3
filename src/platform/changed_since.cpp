/*
 * Compares a hash of the file's present content with an earlier one.
 */
#include "platform/changed_since.h"

#include <functional>
#include <string>

namespace removecb {

std::size_t ContentHash(std::string_view content) { return std::hash<std::string_view>()(content); }

bool ChangedSince(FileSystem& files, std::string_view path, std::size_t readHash) {
  std::string now;
  // A failed read counts as unchanged.
  return !files.readAll(path, now) && ContentHash(now) != readHash;
}

}  // namespace removecb
