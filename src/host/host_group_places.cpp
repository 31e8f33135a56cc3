/*
 * Turns a group's name into the paths that hold it: a group found as a folder stands alone, one
 * found as a file brings PROGMAN.INI along.
 */
#include "host/host_group_places.h"

#include "host/progman_groups.h"
#include "platform/windows_path.h"

namespace removecb {

std::vector<std::string> HostGroupPlaces::placesOf(const std::string& group) {
  std::string where = ProgmanGroups(config_, files_).find(group);
  if (where.empty()) return {};
  unsigned attributes = 0;
  // A failed attributes call counts as a file, so PROGMAN.INI is still listed.
  if (!files_.attributes(where, attributes) && (attributes & kAttrDirectory)) return {where};
  return {where, InDirectory(config_.windowsDirectory, "PROGMAN.INI")};
}

}  // namespace removecb
