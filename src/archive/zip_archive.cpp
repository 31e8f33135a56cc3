/*
 * Keeps a ZIP archive open through libzip and changes it in batches. create and open both go
 * through attach, which opens the archive over a source and refuses it if a stored name breaks the
 * rule that put applies. put gives libzip a pointer into a copy held in pending_; commit closes
 * the archive, which writes those copies out, and reopens it over the same source. get looks in
 * pending_ first and asks libzip only for what is on disk. index_ maps raw names to libzip indices
 * and has to be rebuilt after a reopening.
 */
#include "archive/zip_archive.h"

#include <zip.h>

#include <ctime>

#include "archive/archive_file.h"

namespace removecb {

namespace {

// The message belongs to the archive's error state, so it is copied into a string before a later
// libzip call can change it.
std::string LibzipProblem(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// A relative, '/'-separated name whose every part names something.
bool IsMemberName(std::string_view name) {
  // put passes the name on through c_str(), so an embedded NUL would store a shorter name than the
  // one index_ holds.
  if (name.empty() || name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find('/', start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
    // A leading, doubled or trailing '/' shows up as an empty part: "a/" gives "a" and then "", so
    // directory entries are refused too.
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// The DOS date and time of a local time, none when DOS cannot hold it.
bool ToDos(const FileTime& t, zip_uint16_t& dosTime, zip_uint16_t& dosDate) {
  // The year has seven bits, hence 1980 + 127 = 2107 as the last one. A field out of range would
  // spill into the bits of its neighbours.
  if (t.year < 1980 || t.year > 2107 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 ||
      t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  // Hours from bit 11, minutes from bit 5, seconds halved to fit five bits: 13:45:31 gives 26624 +
  // 1440 + 15 = 28079.
  dosTime = static_cast<zip_uint16_t>(t.hour << 11 | t.minute << 5 | t.second / 2);
  // Years since 1980 from bit 9, months from bit 5: 5 March 2024 gives 22528 + 96 + 5 = 22629.
  dosDate = static_cast<zip_uint16_t>((t.year - 1980) << 9 | t.month << 5 | t.day);
  return true;
}

// libzip turns a DOS time into a time_t by the local time zone, so it is taken apart in local time
// again. tm counts years from 1900 and months from 0.
FileTime FromUnix(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace

// Takes over the archive and the caller's reference to the source; the destructor gives up both.
ZipArchive::ZipArchive(const std::filesystem::path& path, zip_source* source, zip* archive)
    : path_(path), source_(source), archive_(archive) {
  indexNames();
}

// put, get and commit ask this first, so that a null archive_ does not reach libzip.
bool ZipArchive::usable(std::string& problem) const {
  if (archive_ != nullptr) return true;
  problem = path_.string() + ": could not be read again after its last commit";
  return false;
}

void ZipArchive::indexNames() {
  index_.clear();
  if (archive_ == nullptr) return;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // The raw flag returns the bytes as stored, without conversion. emplace keeps the first of two
    // equal names, so a duplicate further on is not reachable through index_.
    if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
      index_.emplace(name, static_cast<std::uint64_t>(i));
  }
}

ZipArchive::~ZipArchive() {
  // Discarding, unlike closing, writes nothing: puts without a commit are lost. It runs before
  // pending_ is destroyed, so the buffers libzip points to outlive the archive.
  if (archive_ != nullptr) zip_discard(archive_);
  zip_source_free(source_);
}

std::unique_ptr<ZipArchive> ZipArchive::attach(zip_source* source, const std::filesystem::path& path,
                                               std::string& problem) {
  // problem was already filled in by the function that failed to make the source.
  if (source == nullptr) return nullptr;
  zip_error_t error;
  zip_error_init(&error);
  // The archive takes a reference of its own: the source outlives each
  // archive that a commit closes.
  zip_source_keep(source);
  zip_t* archive = zip_open_from_source(source, 0, &error);
  if (archive == nullptr) {
    problem = path.string() + ": " +
              (zip_error_code_zip(&error) == ZIP_ER_NOZIP ? std::string("not a ZIP archive")
                                                          : std::string(zip_error_strerror(&error)));
    zip_error_fini(&error);
    // A failed open takes over no reference, so two are dropped here: the one kept above and the
    // one the caller handed in.
    zip_source_free(source);
    zip_source_free(source);
    return nullptr;
  }
  zip_error_fini(&error);
  std::unique_ptr<ZipArchive> result(new ZipArchive(path, source, archive));
  // result owns both handles by now, so returning null for a bad name releases them through the
  // destructor.
  for (const std::string& name : result->names()) {
    if (!IsMemberName(name)) {
      problem = path.string() + ": holds a member named \"" + name + "\"";
      return nullptr;
    }
  }
  return result;
}

std::unique_ptr<ZipArchive> ZipArchive::create(const std::filesystem::path& path, std::string& problem) {
  return attach(CreateArchiveFile(path, problem), path, problem);
}

std::unique_ptr<ZipArchive> ZipArchive::open(const std::filesystem::path& path, std::string& problem) {
  return attach(OpenArchiveFile(path, problem), path, problem);
}

// Name and time are checked before libzip is touched, so a refused member leaves the archive as it
// was.
bool ZipArchive::put(const ZipMember& member, std::string& problem) {
  if (!usable(problem)) return false;
  if (!IsMemberName(member.name)) {
    problem = "\"" + member.name + "\" is no relative name of a member";
    return false;
  }
  zip_uint16_t dosTime = 0, dosDate = 0;
  if (!ToDos(member.time, dosTime, dosDate)) {
    problem = member.name + ": a ZIP archive cannot hold its date and time";
    return false;
  }
  // The source made below only borrows these bytes, and libzip reads them no earlier than at
  // commit. On the heap they keep their address when the pointer moves into pending_.
  auto kept = std::make_unique<ZipMember>(member);
  // Rounded down as DOS stores it, 31 s to 30 s, so that get gives the same time before and after
  // a commit.
  kept->time.second -= kept->time.second % 2;
  zip_source_t* content = zip_source_buffer(archive_, kept->content.data(), kept->content.size(), 0);
  if (content == nullptr) {
    problem = member.name + ": " + LibzipProblem(archive_);
    return false;
  }
  const auto found = index_.find(member.name);
  const bool replacing = found != index_.end();
  zip_int64_t index = -1;
  if (replacing) {
    // Replacing reports only success or failure and leaves the member at its index; adding returns
    // a new index.
    if (zip_file_replace(archive_, found->second, content, 0) == 0) index = static_cast<zip_int64_t>(found->second);
  } else {
    index = zip_file_add(archive_, member.name.c_str(), content, 0);
  }
  if (index < 0) {
    // libzip owns the source only once the call has succeeded; after a failure it is still ours to
    // free.
    zip_source_free(content);
    problem = member.name + ": " + LibzipProblem(archive_);
    return false;
  }
  // Does nothing for a replaced member, whose name is there with the same index.
  index_.emplace(member.name, static_cast<std::uint64_t>(index));
  // The member it replaces, if any, was dropped with its source.
  pending_[member.name] = std::move(kept);
  const auto at = static_cast<zip_uint64_t>(index);
  // These settings need the index of a member already in the archive, so a failure here has to
  // undo the put.
  if (zip_set_file_compression(archive_, at, ZIP_CM_DEFLATE, 0) != 0 ||
      zip_file_set_external_attributes(archive_, at, 0, ZIP_OPSYS_DOS, member.dosAttributes) != 0 ||
      zip_file_set_dostime(archive_, at, dosTime, dosDate, 0) != 0) {
    problem = member.name + ": " + LibzipProblem(archive_);
    // Back to what the member was when last committed, or to no member.
    if (replacing) {
      zip_unchange(archive_, at);
    } else {
      // A deleted entry keeps its slot until the archive is written, so the other indices in
      // index_ stay right.
      zip_delete(archive_, at);
      index_.erase(member.name);
    }
    // Last, because the source that pointed into this copy had to be gone first.
    pending_.erase(member.name);
    return false;
  }
  return true;
}

std::optional<ZipMember> ZipArchive::get(std::string_view name, std::string& problem) const {
  const std::string named(name);
  if (!usable(problem)) return std::nullopt;
  if (auto put = pending_.find(name); put != pending_.end()) return *put->second;
  const auto found = index_.find(name);
  if (found == index_.end()) {
    problem = named + ": no such member";
    return std::nullopt;
  }
  const zip_uint64_t at = found->second;
  zip_stat_t stat;
  zip_uint8_t system = 0;
  ZipMember member{.name = named};
  if (zip_stat_index(archive_, at, 0, &stat) != 0 ||
      zip_file_get_external_attributes(archive_, at, 0, &system, &member.dosAttributes) != 0) {
    problem = named + ": " + LibzipProblem(archive_);
    return std::nullopt;
  }
  // Without a stored time the member keeps its default one.
  if (stat.valid & ZIP_STAT_MTIME) member.time = FromUnix(stat.mtime);
  zip_file_t* file = zip_fopen_index(archive_, at, 0);
  if (file == nullptr) {
    problem = named + ": " + LibzipProblem(archive_);
    return std::nullopt;
  }
  // Read to the end, where libzip checks the CRC, whatever size the
  // directory claims.
  char buffer[65536];
  zip_int64_t n = 0;
  while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
    // Tested on the bytes actually unpacked and before they are appended, since a small archive
    // can expand enormously. Exactly 2^32 bytes still pass.
    if (member.content.size() + static_cast<std::size_t>(n) > kMaxArchiveBytes) {
      zip_fclose(file);
      problem = named + ": too large for a member of a run";
      return std::nullopt;
    }
    member.content.append(buffer, static_cast<std::size_t>(n));
  }
  // The error text lives in the open file, so it is copied before the close; n is still needed
  // after it to tell failure from the end.
  if (n < 0) problem = named + ": " + zip_error_strerror(zip_file_get_error(file));
  zip_fclose(file);
  if (n < 0) return std::nullopt;
  return member;
}

std::vector<std::string> ZipArchive::names() const {
  std::vector<std::string> result;
  if (archive_ == nullptr) return result;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // Includes members put but not yet committed. A slot deleted by a failed put has no name and
    // is skipped.
    if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)) result.push_back(name);
  }
  return result;
}

bool ZipArchive::commit(std::string& problem) {
  if (!usable(problem)) return false;
  // With nothing put, the file is not rewritten.
  if (pending_.empty()) return true;
  // Closing writes the archive; a failed close leaves it open as it was.
  if (zip_close(archive_) != 0) {
    problem = path_.string() + ": " + LibzipProblem(archive_);
    return false;
  }
  // Only now, as the close read its contents from here. After a failed close they stay, and commit
  // can be called again.
  pending_.clear();
  // What was written is on disk for good; what reads it from here on is a
  // new archive over the same file.
  zip_error_t error;
  zip_error_init(&error);
  // The close gave up the old archive's reference; the new archive needs one, which is dropped
  // again below if it does not open.
  zip_source_keep(source_);
  archive_ = zip_open_from_source(source_, 0, &error);
  if (archive_ == nullptr) zip_source_free(source_);
  // Slots of deleted entries vanish in the written file, so indices can shift.
  indexNames();
  zip_error_fini(&error);
  // True even if the reopening failed, because the members are on disk; the next put, get or
  // commit then reports it through usable.
  return true;
}

}  // namespace removecb
