// The names of the host directories that the machine has looked into. A
// directory is read once and its names kept by their upper-cased ANSI form,
// so that a look-up costs no listing however large the directory. Changes
// made through the index are taken in as they are made; a directory that
// anything else has changed since (its modification or change time moved)
// is read again at its next look-up. Only names are kept: every entry's
// status is read when it is looked up, so what is found is the file as it
// is now.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/host_entries.h"

namespace removecb {

class DirectoryIndex {
 public:
  // The entry whose name equals name without regard to ANSI letter case.
  // When several host names match, the first in host-name order that is
  // there is taken, so the choice never changes between runs.
  std::optional<HostEntry> find(int directory, std::string_view name);
  // Each entry in host-name order, until visit returns false.
  void forEachEntry(int directory, const std::function<bool(const HostEntry&)>& visit);

  // What the index's owner itself just did in directory.
  void added(int directory, const std::string& hostName);
  void removed(int directory, const std::string& hostName);
  // A directory that is gone: its names are no use any more.
  void forget(const struct stat& directory);

 private:
  // Upper-cased ANSI name: the host names that spell it, in host-name order.
  using Names = std::unordered_map<std::string, std::vector<std::string>>;
  struct Listing {
    struct timespec modified {}, changed {};
    // Read after the directory's last change had its time: no later change
    // can carry the same times.
    bool settled = false;
    Names names;
  };
  using Key = std::pair<dev_t, ino_t>;

  // The directory's names as they are now: read when they were never read,
  // when the directory has changed since, or when the reading was too close
  // to its last change to tell.
  const Names& current(int directory);
  // Takes a change of the owner's into the listing, with the directory's new
  // times, so that the change does not call for a new reading.
  Listing* changedByUs(int directory);

  std::map<Key, Listing> listings_;
};

}  // namespace removecb
