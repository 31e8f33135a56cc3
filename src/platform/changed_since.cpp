#include "platform/changed_since.h"

#include <string>

namespace removecb {

bool ChangedSince(FileSystem& files, std::string_view path, std::string_view read) {
  std::string now;
  return !files.readAll(path, now) && now != read;
}

}  // namespace removecb
