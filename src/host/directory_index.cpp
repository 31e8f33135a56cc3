/*
 * Finds directory entries without regard to case, from listings cached by device and inode. A
 * listing maps each upper-cased name to the host spellings that fold to it. current() reads the
 * directory again when its times have moved or the last reading was not settled, while added() and
 * removed() patch the listing after the program's own changes. Entries are looked up on the host
 * at each use, so names that no longer give one are skipped.
 */
#include "host/directory_index.h"

#include <time.h>

#include <algorithm>

#include "common/ansi.h"

namespace removecb {

namespace {

bool Same(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Keeps spellings sorted and free of duplicates, which gives find() a fixed order to try.
void Insert(std::vector<std::string>& spellings, std::string hostName) {
  auto at = std::lower_bound(spellings.begin(), spellings.end(), hostName);
  if (at == spellings.end() || *at != hostName) spellings.insert(at, std::move(hostName));
}

}  // namespace

const DirectoryIndex::Names& DirectoryIndex::current(int directory) {
  static const Names kNone;
  struct stat status {};
  if (fstat(directory, &status) != 0) return kNone;
  Listing& listing = listings_[Key{status.st_dev, status.st_ino}];
  if (listing.settled && Same(listing.modified, status.st_mtim) && Same(listing.changed, status.st_ctim))
    return listing.names;
  // File systems stamp changes with the coarse clock: a change within the
  // same tick as the reading could carry the times already seen.
  struct timespec readingStarts {};
  // A change stamped 100.004 settles the listing if this clock reads 100.008, but not if it also
  // reads 100.004.
  clock_gettime(CLOCK_REALTIME_COARSE, &readingStarts);
  listing.names.clear();
  const bool read = ReadVisibleNames(directory, [&](std::string hostName, std::string name) {
    Insert(listing.names[ToAnsiUpper(name)], std::move(hostName));
  });
  // Taken before the reading: a change made during it leaves these behind the directory's times,
  // so the next call reads again.
  listing.modified = status.st_mtim;
  listing.changed = status.st_ctim;
  // A reading that failed is tried again at the next look-up.
  listing.settled = read && Before(status.st_mtim, readingStarts) && Before(status.st_ctim, readingStarts);
  return listing.names;
}

// With both "A.txt" and "a.txt" there, either spelling finds "A.txt", the first in byte order, as
// long as it still gives an entry.
std::optional<HostEntry> DirectoryIndex::find(int directory, std::string_view name) {
  const Names& names = current(directory);
  auto spellings = names.find(ToAnsiUpper(name));
  if (spellings == names.end()) return std::nullopt;
  for (const std::string& hostName : spellings->second)
    if (auto entry = StatEntry(directory, hostName)) return entry;
  return std::nullopt;
}

void DirectoryIndex::forEachEntry(int directory, const std::function<bool(const HostEntry&)>& visit) {
  std::vector<const std::string*> ordered;
  for (const auto& [folded, spellings] : current(directory))
    for (const std::string& hostName : spellings) ordered.push_back(&hostName);
  // The listing is grouped by folded name; visitors get the host names in plain byte order
  // instead.
  std::sort(ordered.begin(), ordered.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
  for (const std::string* hostName : ordered) {
    auto entry = StatEntry(directory, *hostName);
    if (entry && !visit(*entry)) return;
  }
}

// Takes over the times our own change left, so that it causes no new reading. settled stays as it
// was. Null when the directory has no listing to patch.
DirectoryIndex::Listing* DirectoryIndex::changedByUs(int directory) {
  struct stat status {};
  if (fstat(directory, &status) != 0) return nullptr;
  auto listing = listings_.find(Key{status.st_dev, status.st_ino});
  if (listing == listings_.end()) return nullptr;
  listing->second.modified = status.st_mtim;
  listing->second.changed = status.st_ctim;
  return &listing->second;
}

// To be called after the change is made, since the directory's times are read here.
void DirectoryIndex::added(int directory, const std::string& hostName) {
  auto name = VisibleName(hostName);
  Listing* listing = changedByUs(directory);
  if (name && listing) Insert(listing->names[ToAnsiUpper(*name)], hostName);
}

void DirectoryIndex::removed(int directory, const std::string& hostName) {
  auto name = VisibleName(hostName);
  Listing* listing = changedByUs(directory);
  if (!name || !listing) return;
  auto spellings = listing->names.find(ToAnsiUpper(*name));
  if (spellings == listing->names.end()) return;
  std::erase(spellings->second, hostName);
  // Another spelling may still use this folded name, so the key goes only with its last one.
  if (spellings->second.empty()) listing->names.erase(spellings);
}

void DirectoryIndex::forget(const struct stat& directory) {
  listings_.erase(Key{directory.st_dev, directory.st_ino});
}

}  // namespace removecb
