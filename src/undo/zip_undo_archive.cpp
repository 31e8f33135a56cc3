/*
 * Records each change twice: before() saves what the change is about to touch, and after() adds
 * what it left. Both end in commit(), which puts the manifest in as a member and then commits the
 * archive. The manifest lives in memory as JSON. before() appends one entry to "changes" and
 * after() fills in the last one, so the calls must come in pairs, in that order. Content is stored
 * at a path's first touch alone, which the sets of upper-cased names track. A failure in either
 * call is kept and ends the recording: later calls return the same problem.
 */
#include "undo/zip_undo_archive.h"

#include "undo/machine_file.h"
#include "undo/undo_manifest.h"
#include "common/ansi.h"
#include <ctime>

#include "host/local_file_time.h"

namespace removecb {

namespace {

// "after" stays null while the outcome is unknown, which is how an entry written by before() looks
// until after() replaces it.
nlohmann::ordered_json PathEntry(const TouchedPath& touched) {
  nlohmann::ordered_json entry = {{"path", AnsiToUtf8(touched.path)}, {"before", ToJson(StateSummary::Of(touched.before))}};
  entry["after"] = touched.after ? ToJson(StateSummary::Of(*touched.after)) : nlohmann::ordered_json();
  return entry;
}

// A member's own time, as ZIP can hold it (1980 to 2107); the manifest keeps
// the path's time whatever it is.
FileTime MemberTime(const FileTime& time) {
  // A year of 1979 or 2108, or a month of 0, turns into 1 January 1980, midnight.
  if (time.year >= 1980 && time.year <= 2107 && time.month >= 1) return time;
  return FileTime{.year = 1980, .month = 1, .day = 1};
}

FileTime Now() { return LocalFileTime(std::time(nullptr)); }

}  // namespace

ZipUndoArchive::ZipUndoArchive(std::filesystem::path path, const MachineConfig& config,
                               std::unique_ptr<ZipArchive> zip)
    : path_(std::move(path)), config_(config), zip_(std::move(zip)) {}

std::unique_ptr<ZipUndoArchive> ZipUndoArchive::create(const std::filesystem::path& path, const MachineConfig& config,
                                                       const UndoRunFacts& facts, std::string& problem) {
  auto zip = ZipArchive::create(path, problem);
  if (!zip) return nullptr;
  // The constructor is private, so std::make_unique cannot call it.
  std::unique_ptr<ZipUndoArchive> archive(new ZipUndoArchive(path, config, std::move(zip)));
  archive->manifest_ = {{"format", kManifestFormat},
                        {"machine", facts.machine},
                        {"started", facts.started},
                        {"program", facts.program},
                        {"windows", config.version},
                        {"registryFile", config.registryFile().filename().string()},
                        {"drives", nlohmann::ordered_json::object()},
                        {"changes", nlohmann::ordered_json::array()}};
  // A drive whose folder time cannot be read is left out of "drives"; the archive is still made.
  for (const auto& [letter, folder] : config.drives)
    if (MachineFileState state; ReadFolderTime(folder, state))
      archive->manifest_["drives"][std::string(1, letter)] = ToJson(state);
  // Committing the empty manifest here finds an unwritable archive before the run changes
  // anything.
  if (!archive->commit(problem)) return nullptr;
  return archive;
}

// Returns false so that callers can write "return failing(problem)". The text must not be empty,
// because failed() reads an empty failure_ as no failure.
bool ZipUndoArchive::failing(std::string& problem) {
  failure_ = problem;
  return false;
}

bool ZipUndoArchive::failed(std::string& problem) {
  if (failure_.empty()) return false;
  problem = failure_;
  return true;
}

bool ZipUndoArchive::keepFirst(const TouchedPath& touched, nlohmann::ordered_json& entry, std::string& problem) {
  // C:\A.TXT and C:\a.txt count as one path. From the second touch on nothing is stored, since the
  // content would by then be the run's own work.
  if (!kept_.insert(ToAnsiUpper(touched.path)).second) return true;
  entry["first"] = true;
  // An entry with "first" but no "member" was missing or a directory before the run.
  if (!touched.before.exists || touched.before.directory) return true;
  const std::string member = FileMember(touched.path);
  entry["member"] = member;
  return zip().put({.name = member,
                    .content = touched.before.content,
                    .dosAttributes = touched.before.attributes,
                    .time = MemberTime(touched.before.time)},
                   problem);
}

// Reads the file at each call to record its state under the key in when, but stores the content
// once per run.
bool ZipUndoArchive::keepRegistry(nlohmann::ordered_json& entry, const char* when, std::string& problem) {
  MachineFileState state;
  std::string content;
  if (!ReadMachineFile(config_.registryFile(), state, content, problem)) {
    problem = config_.registryFile().string() + ": " + problem;
    return false;
  }
  entry[when] = ToJson(state);
  if (registryKept_) return true;
  const std::string member = MachineMember(config_.registryFile().filename().string());
  // A database that does not exist yet is also marked as kept, so one created later in the run is
  // not stored as the original.
  if (state.exists &&
      !zip().put({.name = member, .content = content, .time = MemberTime(LocalFileTime(state.seconds))}, problem))
    return false;
  registryKept_ = true;
  entry["first"] = true;
  return true;
}

bool ZipUndoArchive::before(const UndoChange& change, std::string& problem) {
  if (failed(problem)) return false;
  nlohmann::ordered_json entry = {{"op", change.op}, {"paths", nlohmann::ordered_json::array()}};
  if (!change.detail.empty()) entry["detail"] = AnsiToUtf8(change.detail);
  for (const TouchedPath& touched : change.paths) {
    nlohmann::ordered_json path = PathEntry(touched);
    if (!keepFirst(touched, path, problem)) return failing(problem);
    entry["paths"].push_back(std::move(path));
  }
  nlohmann::ordered_json folders = nlohmann::ordered_json::array();
  // Only the first time seen for a folder is from before the run; changes inside it alter the time
  // afterwards.
  for (const TouchedFolder& folder : change.folders)
    if (folders_.insert(ToAnsiUpper(folder.path)).second)
      folders.push_back({{"path", AnsiToUtf8(folder.path)}, {"time", ToJson(folder.time)}});
  if (!folders.empty()) entry["folders"] = std::move(folders);
  if (!change.makes.empty()) {
    entry["makes"] = AnsiToUtf8(change.makes);
    nlohmann::ordered_json taken = nlohmann::ordered_json::array();
    for (const std::string& name : change.taken) taken.push_back(AnsiToUtf8(name));
    entry["taken"] = std::move(taken);
  }
  if (change.registry) {
    nlohmann::ordered_json registry = {{"after", nullptr}};
    if (!keepRegistry(registry, "before", problem)) return failing(problem);
    entry["registry"] = std::move(registry);
  }
  // Must be appended before the commit, so that the manifest on the disk already names the change
  // when it is made.
  manifest_["changes"].push_back(std::move(entry));
  return commit(problem) || failing(problem);
}

bool ZipUndoArchive::after(const UndoChange& change, std::string& problem) {
  if (failed(problem)) return false;
  // Needs an earlier before() that got as far as appending its entry: back() on an empty array is
  // undefined.
  nlohmann::ordered_json& entry = manifest_["changes"].back();
  for (const TouchedPath& touched : change.paths) {
    if (!touched.after) continue;
    nlohmann::ordered_json* found = nullptr;
    // Compares the exact spelling, unlike kept_, so a change has to name a path the same way in
    // both calls.
    for (nlohmann::ordered_json& path : entry["paths"])
      if (path["path"] == AnsiToUtf8(touched.path)) found = &path;
    if (!found) {
      // A path the change made: there was nothing before it.
      nlohmann::ordered_json path = PathEntry(touched);
      if (!keepFirst(touched, path, problem)) return failing(problem);
      entry["paths"].push_back(std::move(path));
    } else {
      (*found)["after"] = ToJson(StateSummary::Of(*touched.after));
    }
  }
  if (change.registry && !keepRegistry(entry["registry"], "after", problem)) return failing(problem);
  return commit(problem) || failing(problem);
}

bool ZipUndoArchive::commit(std::string& problem) {
  // The replace handler puts U+FFFD in place of invalid UTF-8; the default one would throw and
  // lose the manifest.
  const std::string text = manifest_.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return zip().put({.name = std::string(kManifestMember), .content = text, .time = Now()}, problem) &&
         zip().commit(problem);
}

}  // namespace removecb
