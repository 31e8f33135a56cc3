/*
 * Keeps file changes in an in-memory overlay, so that later reads see them while the target's
 * files stay as they are. place() turns a path into a key and looks it up in entries_; where the
 * overlay has no answer, the target gives it. Changing calls first learn from current() what the
 * path names now, refuse what does not fit, and then record an Entry whose state tells later reads
 * how much of the answer is the overlay's. The map's sorted order matters too: all entries below a
 * directory share its key and a backslash as prefix, so they form one unbroken run that can be
 * listed or erased together.
 */
#include "wrappers/dry_run_files.h"

#include <algorithm>

#include "common/ansi.h"
#include "platform/first_listed.h"

namespace removecb {

namespace {

// The first depth names of a path, as the overlay keys them.
std::string KeyOf(const WindowsPath& path, std::size_t depth) {
  // Upper-casing lets spellings that differ only in case share one entry: Cram\a.txt on drive C
  // becomes C:\CRAM\A.TXT. Depth 0 gives "C:" without a backslash, so adding one makes a correct
  // prefix for a root as well.
  std::string key{path.drive, ':'};
  for (std::size_t i = 0; i < depth; ++i) key.append(1, '\\').append(ToAnsiUpper(path.names[i]));
  return key;
}

// The first depth names of a path as a path of their own.
std::string TextOf(const WindowsPath& path, std::size_t depth) {
  // The root keeps its backslash, since "C:" alone would mean the drive's current directory. That
  // is why the loop adds separators only between names.
  std::string text{path.drive, ':', '\\'};
  for (std::size_t i = 0; i < depth; ++i) {
    if (i) text += '\\';
    text += path.names[i];
  }
  return text;
}

// With the prefix C:\CRAM\, the key C:\CRAM\A.TXT qualifies, but C:\CRAM\DATA\B.TXT has a further
// backslash and does not.
bool DirectlyBelow(const std::string& key, const std::string& prefix) {
  return key.starts_with(prefix) && key.find('\\', prefix.size()) == std::string::npos;
}

}  // namespace

Err DryRunFiles::place(std::string_view path, Place& at) {
  at = Place{};
  if (Err e = ParseWindowsPath(path, at.path)) return e;
  const std::size_t depth = at.path.names.size();
  bool belowMade = false;
  // Checks each directory above the last name, from the top: for C:\A\B\F that is C:\A, then
  // C:\A\B. An Attributed one is still the target's and lets the path through.
  for (std::size_t above = 1; above < depth; ++above) {
    auto entry = entries_.find(KeyOf(at.path, above));
    if (entry == entries_.end()) continue;
    if (entry->second.state == State::Gone || entry->second.state == State::Written) return kPathNotFound;
    // Below a directory made here the target must not be asked. It may still hold an old directory
    // of that name, deleted in this run, whose files would otherwise reappear.
    belowMade = belowMade || entry->second.state == State::Made;
  }
  at.key = KeyOf(at.path, depth);
  if (auto entry = entries_.find(at.key); entry != entries_.end()) {
    at.entry = &entry->second;
  } else if (belowMade) {
    // One shared Gone entry stands for every such name, so callers need no extra case. It must not
    // be modified: the calls that write through at.entry first return on the error current() gives
    // for Gone.
    at.entry = &absent_;
  }
  return kNoError;
}

Err DryRunFiles::current(std::string_view path, const Place& at, unsigned& attributes, std::string& name) {
  attributes = kAttrNormal;
  name.clear();
  if (at.entry) {
    if (at.entry->state == State::Gone) return kFileNotFound;
    attributes = at.entry->attributes;
    name = at.entry->name;
    return kNoError;
  }
  if (Err e = target().attributes(path, attributes)) return e;
  // A root has no last name to look up, so its name stays empty.
  if (at.isRoot()) return kNoError;
  // The spelling on the disk, which a listing shows whatever the caller typed.
  if (Err e = target().find(TextOf(at.path, at.path.names.size()), kMaskEverything, name)) return e;
  if (name.empty()) name = at.path.names.back();
  return kNoError;
}

// The path must not be a root, or size() - 1 would wrap around. Both callers run placeForChange
// first, which refuses roots.
Err DryRunFiles::parentIsDirectory(const Place& at) {
  const std::string parent = TextOf(at.path, at.path.names.size() - 1);
  Place up;
  if (Err e = place(parent, up)) return e;
  unsigned attributes = 0;
  std::string name;
  Err e = current(parent, up, attributes, name);
  // A parent that is missing and one that is a file give the same error.
  if (e == kFileNotFound || (!e && !(attributes & kAttrDirectory))) return kPathNotFound;
  return e;
}

Err DryRunFiles::writtenFile(std::string_view path, const Entry*& file) {
  file = nullptr;
  Place at;
  if (Err e = place(path, at)) return e;
  if (at.entry && at.entry->state == State::Gone) return kFileNotFound;
  // An Attributed entry leaves file null, because its content is still read from the target.
  if (at.written() || (at.entry && at.entry->state == State::Made)) file = at.entry;
  return kNoError;
}

// The root is there on every mapped drive and can never be changed.
Err DryRunFiles::placeForChange(std::string_view path, Place& at) {
  if (Err e = place(path, at)) return e;
  if (!at.isRoot()) return kNoError;
  // A drive's root is never changed; an unmapped drive still says so first.
  unsigned attributes = 0;
  if (Err e = target().attributes(path, attributes)) return e;
  return kPathFileAccessError;
}

bool DryRunFiles::inUseOnTarget(std::string_view path) { return target().inUse(path); }

void DryRunFiles::goneWithAllBelow(const Place& at, const std::string& name) {
  // The closing backslash keeps a neighbour such as C:\CRAM2 out of the range for C:\CRAM.
  const std::string prefix = at.key + '\\';
  auto first = entries_.lower_bound(prefix);
  auto last = first;
  while (last != entries_.end() && last->first.starts_with(prefix)) ++last;
  // Entries below must go as well, or they would show again if a directory of the same name were
  // made later.
  entries_.erase(first, last);
  // The Gone mark has to stay, since without an entry the target's own copy would answer again.
  entries_[at.key] = Entry{State::Gone, name, kAttrNormal, {}, {}};
}

Err DryRunFiles::find(std::string_view pattern, unsigned mask, std::string& name) {
  name.clear();
  Place at;
  Err e = place(pattern, at);
  // A search in a missing directory is no error; it just finds nothing and leaves the name empty.
  if (e == kPathNotFound) return kNoError;
  if (e) return e;
  // Passes this object, not the target, so that the search sees the overlay.
  if (at.path.directoryText) return FirstListed(*this, pattern, mask, name);
  if (!at.entry) return target().find(pattern, mask, name);
  if (at.entry->state != State::Gone && MaskAdmits(mask, at.entry->attributes)) name = at.entry->name;
  return kNoError;
}

Err DryRunFiles::list(std::string_view directory, unsigned mask, std::vector<std::string>& names) {
  names.clear();
  Place at;
  if (Err e = place(directory, at)) return e;
  const bool made = at.entry && at.entry->state == State::Made;
  // Of the overlay's own entries, only a made directory or an Attributed one with the directory
  // bit can be listed.
  if (at.entry && !made && (at.entry->state != State::Attributed || !(at.entry->attributes & kAttrDirectory)))
    return kPathNotFound;
  const std::string prefix = at.key + '\\';
  const auto first = entries_.lower_bound(prefix);
  // With nothing overlaid below it, the directory's listing is the target's unchanged.
  if (!made && (first == entries_.end() || !first->first.starts_with(prefix)))
    return target().list(directory, mask, names);

  // The target's entries the overlay leaves alone, as the target admits
  // them; the overlay's own by the attributes it gave them.
  std::vector<std::string> all, admitted;
  if (!made) {
    if (Err e = target().list(directory, kMaskEverything, all)) return e;
    if (Err e = target().list(directory, mask, admitted)) return e;
  }
  std::set<std::string> admittedKeys;
  for (const std::string& name : admitted) admittedKeys.insert(prefix + ToAnsiUpper(name));
  std::vector<std::string> merged;
  for (const std::string& name : all) {
    const std::string key = prefix + ToAnsiUpper(name);
    // Any overlay entry, Gone included, takes a name out of the target's share. The next loop puts
    // it back if it still exists and its overlay attributes pass the mask, so a file whose
    // attributes changed here is judged by the new ones.
    if (name != "." && !entries_.count(key) && admittedKeys.count(key)) merged.push_back(name);
  }
  for (auto entry = first; entry != entries_.end() && entry->first.starts_with(prefix); ++entry) {
    const Entry& overlaid = entry->second;
    // The run also holds entries from deeper directories, which do not belong in this listing.
    if (DirectlyBelow(entry->first, prefix) && overlaid.state != State::Gone && MaskAdmits(mask, overlaid.attributes))
      merged.push_back(overlaid.name);
  }
  // Uses the target's own ordering, so that overlaid names fall where the target would list them.
  std::sort(merged.begin(), merged.end(),
            [this](const std::string& a, const std::string& b) { return target().listsBefore(a, b); });
  // Left out of the merge above and put first here; removeDirectory allows for this one name when
  // it tests for emptiness.
  if (mask & kAttrDirectory) names.emplace_back(".");
  names.insert(names.end(), merged.begin(), merged.end());
  return kNoError;
}

Err DryRunFiles::attributes(std::string_view path, unsigned& attributes) {
  attributes = kAttrNormal;
  Place at;
  if (Err e = place(path, at)) return e;
  if (!at.entry) return target().attributes(path, attributes);
  if (at.entry->state == State::Gone) return kFileNotFound;
  attributes = at.entry->attributes;
  return kNoError;
}

Err DryRunFiles::setAttributes(std::string_view path, unsigned attributes) {
  Place at;
  if (Err e = placeForChange(path, at)) return e;
  unsigned now = 0;
  std::string name;
  if (Err e = current(path, at, now, name)) return e;
  // The directory bit comes from what is there, not from the caller: a directory set to read-only
  // stays a directory, and a file cannot be turned into one.
  const unsigned kept = (attributes & ~kAttrDirectory) | (now & kAttrDirectory);
  if (at.entry) {
    at.entry->attributes = kept;
  } else {
    // No date is stored, so modified() still asks the target for it.
    entries_[at.key] = Entry{State::Attributed, name, kept, {}, {}};
  }
  return kNoError;
}

Err DryRunFiles::remove(std::string_view path) {
  Place at;
  if (Err e = placeForChange(path, at)) return e;
  unsigned now = 0;
  std::string name;
  if (Err e = current(path, at, now, name)) return e;
  if (now & kAttrDirectory) return kFileNotFound;
  // The in-use test is skipped for a file written here, whose content lives only in the overlay.
  if ((now & kAttrReadOnly) || (!at.written() && inUseOnTarget(path))) return kPermissionDenied;
  entries_[at.key] = Entry{State::Gone, name, kAttrNormal, {}, {}};
  return kNoError;
}

Err DryRunFiles::removeDirectory(std::string_view path) {
  Place at;
  if (Err e = placeForChange(path, at)) return e;
  unsigned now = 0;
  std::string name;
  Err e = current(path, at, now, name);
  // Here a missing name and a plain file both give the path error, whereas remove() answers a
  // directory with file not found.
  if (e == kFileNotFound || (!e && !(now & kAttrDirectory))) return kPathNotFound;
  if (e) return e;
  std::vector<std::string> inside;
  if (Err listed = list(path, kMaskEverything, inside)) return listed;
  if (inside.size() > 1) return kPathFileAccessError;  // more than its own "."
  goneWithAllBelow(at, name);
  return kNoError;
}

Err DryRunFiles::openForReading(std::string_view path, FileHandle& handle) {
  const Entry* file = nullptr;
  if (Err e = writtenFile(path, file)) return e;
  if (!file) return target().openForReading(path, handle);
  if (file->state == State::Made) return kPathFileAccessError;
  // Handles count down from -1, and close() uses membership in handles_ to tell them from the
  // target's.
  handle = --lastHandle_;
  handles_.insert(handle);
  return kNoError;
}

Err DryRunFiles::close(FileHandle handle) {
  if (handles_.erase(handle)) return kNoError;
  return target().close(handle);
}

void DryRunFiles::closeAll() {
  handles_.clear();
  target().closeAll();
}

Err DryRunFiles::length(std::string_view path, std::uint64_t& bytes) {
  bytes = 0;
  const Entry* file = nullptr;
  if (Err e = writtenFile(path, file)) return e;
  if (!file) return target().length(path, bytes);
  if (file->state == State::Made) return kFileNotFound;
  bytes = file->content.size();
  return kNoError;
}

Err DryRunFiles::modified(std::string_view path, FileTime& time) {
  time = FileTime{};
  Place at;
  if (Err e = place(path, at)) return e;
  // An entry without a date that is not Gone can only come from setAttributes; written files and
  // made directories are dated when they are recorded.
  if (!at.entry || (at.entry->state != State::Gone && !at.entry->modified)) return target().modified(path, time);
  if (at.entry->state == State::Gone) return kFileNotFound;
  time = *at.entry->modified;
  return kNoError;
}

Err DryRunFiles::readAll(std::string_view path, std::string& content) {
  content.clear();
  const Entry* file = nullptr;
  if (Err e = writtenFile(path, file)) return e;
  if (!file) return target().readAll(path, content);
  if (file->state == State::Made) return kPathFileAccessError;
  content = file->content;
  return kNoError;
}

Err DryRunFiles::writeAll(std::string_view path, std::string_view content) {
  Place at;
  if (Err e = placeForChange(path, at)) return e;
  // Comes before the look at the path itself, so a missing parent is reported as a path error
  // rather than taken for a new file.
  if (Err e = parentIsDirectory(at)) return e;
  if (at.path.directoryText) return kPathFileAccessError;
  unsigned now = 0;
  std::string name;
  Err e = current(path, at, now, name);
  if (e == kFileNotFound) {
    // A new file keeps the spelling it was given.
    name = at.path.names.back();
    now = kAttrNormal;
  } else if (e) {
    return e;
  } else if (now & kAttrDirectory) {
    return kPathFileAccessError;
  } else if ((now & kAttrReadOnly) || (!at.written() && inUseOnTarget(path))) {
    return kPermissionDenied;
  }
  // Replaces any earlier entry, Gone included. An overwritten file keeps its attributes and listed
  // spelling: writing readme.txt over README.TXT still lists README.TXT.
  entries_[at.key] = Entry{State::Written, name, now, std::string(content), clock_.localDateTime()};
  return kNoError;
}

Err DryRunFiles::copy(std::string_view from, std::string_view to) {
  std::string content;
  // The source is read in full first, so a failure there leaves the overlay untouched, and copying
  // a file onto itself works from a separate buffer.
  if (Err e = readAll(from, content)) return e;
  return writeAll(to, content);
}

Err DryRunFiles::writeNew(std::string_view path, std::string_view content) {
  Place at;
  if (Err e = place(path, at)) return e;
  unsigned now = 0;
  std::string name;
  Err e = current(path, at, now, name);
  // A root passes this test so that writeAll can refuse it with its own error. A file deleted
  // earlier in the run counts as absent, even though the target still has it.
  if (!e && !at.isRoot()) return kFileAlreadyExists;
  if (e && e != kFileNotFound) return e;
  return writeAll(path, content);
}

Err DryRunFiles::copyToNew(std::string_view from, std::string_view to) {
  std::string content;
  if (Err e = readAll(from, content)) return e;
  return writeNew(to, content);
}

Err DryRunFiles::makeDirectory(std::string_view path) {
  Place at;
  if (Err e = placeForChange(path, at)) return e;
  if (Err e = parentIsDirectory(at)) return e;
  unsigned now = 0;
  std::string name;
  Err e = current(path, at, now, name);
  // Whatever already has the name, file or directory, blocks the new one; only file not found lets
  // the call go on.
  if (!e) return kPathFileAccessError;
  if (e != kFileNotFound) return e;
  // Replaces a Gone mark if there is one. The directory starts empty, because place() stops asking
  // the target about anything below a Made entry.
  entries_[at.key] = Entry{State::Made, at.path.names.back(), kAttrDirectory, {}, clock_.localDateTime()};
  return kNoError;
}

Err DryRunFiles::setModified(std::string_view path, const FileTime& time) {
  if (!IsValidFileTime(time)) return kIllegalFunctionCall;
  Place at;
  if (Err e = placeForChange(path, at)) return e;
  unsigned now = 0;
  std::string name;
  if (Err e = current(path, at, now, name)) return e;
  if (at.entry) {
    at.entry->modified = time;
  } else {
    // Records the present attributes with the new date; as an Attributed entry, the file still
    // gets its content from the target.
    entries_[at.key] = Entry{State::Attributed, name, now, {}, time};
  }
  return kNoError;
}

bool DryRunFiles::answersReadsOf(std::string_view path) {
  Place at;
  if (Err e = place(path, at)) return e == kPathNotFound;
  // An Attributed entry does not count, since reading the file still goes to the target.
  return at.entry && at.entry->state != State::Attributed;
}

Err DryRunFiles::removeWithContents(std::string_view path) {
  Place at;
  if (Err e = placeForChange(path, at)) return e;
  unsigned now = 0;
  std::string name;
  if (Err e = current(path, at, now, name)) return e;
  // Leaves out the read-only, in-use and emptiness tests that remove() and removeDirectory() make.
  goneWithAllBelow(at, name);
  return kNoError;
}

}  // namespace removecb
