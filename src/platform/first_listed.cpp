/*
 * Lists the whole directory and hands back its first name.
 */
#include "platform/first_listed.h"

#include <vector>

namespace removecb {

Err FirstListed(FileSystem& files, std::string_view directory, unsigned mask, std::string& name) {
  name.clear();
  std::vector<std::string> names;
  Err e = files.list(directory, mask, names);
  if (e == kPathNotFound) return kNoError;
  // A directory without matches also leaves the name empty, with no error.
  if (!e && !names.empty()) name = std::move(names.front());
  return e;
}

}  // namespace removecb
