/*
 * Puts a machine back to what it held before a run, from the run's undo archive. Restore turns the
 * whole manifest into a history before it touches anything, then a Restorer works through it:
 * unnamed files, paths, the registry file, leftovers, and last the folder and drive times, which
 * the earlier steps would move again. What is refused or fails is gathered in the result and does
 * not stop the rest. Failures, but not refusals, keep the run's record from being erased.
 */
#include "undo/undo_restore.h"

#include <algorithm>
#include <set>

#include "undo/machine_file.h"
#include "undo/replace_leftovers.h"
#include "undo/undo_history.h"
#include "common/ansi.h"
#include "wrappers/path_state.h"

namespace removecb {

namespace {

// Holds references to what Restore was given, so it must not outlive that call.
class Restorer {
 public:
  Restorer(const ZipArchive& archive, const MachineConfig& config, const Platform& platform, RestoreChoices choices,
           RestoreResult& result)
      : archive_(archive), config_(config), platform_(platform), files_(platform.files), choices_(choices),
        result_(result) {}

  void run(const UndoHistory& history) {
    for (const UnnamedFile& made : history.unnamed) removeUnnamed(made, history);
    // Backwards, so that contents and folders come in a workable order: where the run made C:\CB
    // and then C:\CB\A.TXT, the file is removed before its folder; where it removed the file and
    // then the folder, the folder is made first.
    for (auto h = history.paths.rbegin(); h != history.paths.rend(); ++h) putBack(*h);
    if (history.registry) putBack(*history.registry);
    // A killed run's replaces may have left their temporary files behind.
    if (!choices_.dryRun) {
      // Removing a temporary file moves its folder's time, so the folder is marked and this must
      // come before putBackTimes.
      for (const TouchedFolder& folder : history.folders)
        if (RemoveReplaceLeftovers(config_, folder.path)) changedIn_.insert(ToAnsiUpper(folder.path));
      RemoveMachineReplaceLeftovers(config_);
    }
    putBackTimes(history.folders);
    putBackDriveTimes(history.driveRoots);
    // The run is undone: its record would only make the next start finish it.
    if (result_.failures.empty())
      if (Err e = platform_.record.erase())
        result_.failures.push_back("the run's record: could not remove it (error " + std::to_string(e.number) + ")");
  }

 private:
  void refuse(const std::string& path, const std::string& reason) {
    // Goes to the journal as well as the result, apart from the failures: a path that is refused
    // was left as it was found.
    result_.refused.push_back({path, reason});
    platform_.journal.record(Event{"refused", {}}.add("path", path).add("reason", reason));
  }
  // False, with a failure, when step fails.
  bool step(const std::string& path, const char* what, Err e) {
    // An Err that tests false is success. The operation has already run by then, as the argument
    // is evaluated before the call.
    if (!e) {
      ++result_.changes;
      // Its folder's time moved, maybe within the second the machine tells.
      changedIn_.insert(ToAnsiUpper(FolderOf(path)));
      // The path itself is marked too, as it may be a folder in the list of times.
      changedIn_.insert(ToAnsiUpper(path));
      return true;
    }
    result_.failures.push_back(path + ": could not " + what + " (error " + std::to_string(e.number) + ")");
    return false;
  }
  // What the path held before the run, as its member in the archive holds it.
  bool original(const std::string& path, const std::string& memberName, std::uint64_t size, std::uint32_t crc,
                std::string& content) {
    std::string problem;
    auto member = archive_.get(memberName, problem);
    // Size and checksum must match the manifest, so a damaged or exchanged member is not written
    // over what is there now.
    if (member && member->content.size() == size && Crc32(member->content) == crc) {
      content = std::move(member->content);
      return true;
    }
    result_.failures.push_back(path + ": the archive does not hold it whole" +
                               (problem.empty() ? std::string() : " (" + problem + ")"));
    return false;
  }
  // A read-only file is made writable before it is written or removed.
  bool writable(const std::string& path, const PathState& now) {
    // Nothing to do for a missing path, a folder or a file without the flag. Otherwise just that
    // flag is cleared and the other attributes stay.
    if (!now.exists || now.directory || !(now.attributes & kAttrReadOnly)) return true;
    return step(path, "make it writable", files_.setAttributes(path, now.attributes & ~kAttrReadOnly));
  }

  void putBack(const PathHistory& h) {
    PathState nowState;
    // Even force does not get past this: without a readable state there is nothing to compare.
    if (!ReadPathState(files_, h.path, nowState)) {
      refuse(h.path, "what it holds cannot be read");
      return;
    }
    const StateSummary now = StateSummary::Of(nowState);
    if (!choices_.force && !h.mayReplace(now)) {
      refuse(h.path, "changed since the run");
      return;
    }
    const StateSummary& was = h.original;
    // The run made this path, so undoing means removing it; one already gone needs nothing.
    if (!was.exists) {
      if (!now.exists) return;
      if (now.directory) {
        step(h.path, "remove the folder", files_.removeDirectory(h.path));
      } else if (writable(h.path, nowState)) {
        step(h.path, "remove it", files_.remove(h.path));
      }
      return;
    }
    // Something of the other kind is reported and left in place, which can happen under force or
    // when any state is accepted.
    if (now.exists && now.directory != was.directory) {
      result_.failures.push_back(h.path + (was.directory ? ": a file is there now" : ": a folder is there now"));
      return;
    }
    if (was.directory && !now.exists && !step(h.path, "make the folder", files_.makeDirectory(h.path))) return;
    // Content that already matches is not written again; time and attributes are still checked
    // below.
    const bool rewrite = !was.directory && (!now.exists || !now.sameContent(was));
    if (rewrite) {
      std::string content;
      // The order matters: the archived content is fetched and checked first, so when it is not
      // whole, neither the attributes nor the content of the file there have been touched.
      if (!original(h.path, h.member, was.size, was.crc, content) || !writable(h.path, nowState) ||
          !step(h.path, "write it", files_.writeAll(h.path, content)))
        return;
    }
    // The time before the attributes: a read-only file keeps its time.
    FileTime time;
    // A rewrite has moved the time, so it is set without asking; so is one that cannot be read.
    // Folders wait for putBackTimes, since work inside them would move their time again.
    if (!was.directory && (rewrite || files_.modified(h.path, time) || time != was.time) &&
        !step(h.path, "set its time", files_.setModified(h.path, was.time)))
      return;
    unsigned attributes = 0;
    // The directory flag says what the path is and is not set as an attribute, so it is masked out
    // on both sides of the comparison.
    const unsigned wanted = was.attributes & ~kAttrDirectory;
    if ((files_.attributes(h.path, attributes) || (attributes & ~kAttrDirectory) != wanted))
      step(h.path, "set its attributes", files_.setAttributes(h.path, wanted));
  }

  // An empty file of the pattern that was not there before and that no
  // change names: the run made it just before it ended.
  void removeUnnamed(const UnnamedFile& made, const UndoHistory& history) {
    const std::string folder = made.pattern.substr(0, made.pattern.rfind('\\') + 1);
    const std::string pattern = made.pattern.substr(folder.size());
    std::vector<std::string> names;
    if (files_.list(folder, kMaskFiles, names)) return;
    for (const std::string& name : names) {
      const auto same = [&](const std::string& other) { return AnsiEqualNoCase(other, name); };
      const auto named = [&](const PathHistory& h) { return AnsiEqualNoCase(h.path, folder + name); };
      // A name is passed over when it does not fit the pattern, was there before, or has a history
      // of its own, which putBack handles.
      if (!FitsPattern(name, pattern) || std::any_of(made.taken.begin(), made.taken.end(), same) ||
          std::any_of(history.paths.begin(), history.paths.end(), named))
        continue;
      PathState state;
      // A file with any content is kept, as nothing ties it to the run for certain.
      if (ReadPathState(files_, folder + name, state) && state.exists && !state.directory && state.content.empty() &&
          writable(folder + name, state))
        step(folder + name, "remove it", files_.remove(folder + name));
    }
  }

  void putBack(const MachineFileHistory& h) {
    const std::string name = config_.registryFile().string();
    MachineFileState now;
    std::string nowContent, problem;
    if (!ReadMachineFile(config_.registryFile(), now, nowContent, problem)) {
      refuse(name, problem);
      return;
    }
    if (!choices_.force && !h.mayReplace(now)) {
      refuse(name, "changed since the run");
      return;
    }
    // sameContent ignores the time, so it is compared here as well: the same bytes with another
    // time are still put back.
    if (now.sameContent(h.original) && now.seconds == h.original.seconds &&
        now.nanoseconds == h.original.nanoseconds)
      return;
    std::string content;
    // Fetched before the change is recorded or counted; an original that did not exist has no
    // member to fetch.
    if (h.original.exists && !original(name, h.member, h.original.size, h.original.crc, content)) return;
    platform_.journal.record(Event{"change", {}}.add("op", std::string(h.original.exists ? "write" : "delete"))
                                 .add("path", name));
    // Counted and recorded before the dry run turns back, so a dry run reports this change too.
    // The check is needed here because the calls below go to the host and not through files_.
    ++result_.changes;
    if (choices_.dryRun) return;
    if (h.original.exists) {
      if (!RestoreMachineFile(config_.registryFile(), content, h.original, problem))
        result_.failures.push_back(name + ": " + problem);
    } else if (std::error_code error; !std::filesystem::remove(config_.registryFile(), error) && error) {
      // One gone meanwhile is as the run found it.
      result_.failures.push_back(name + ": could not remove it (" + error.message() + ")");
    }
  }

  // Taken by value, as the list is sorted here: more backslashes first, so C:\A\B comes before
  // C:\A, and equal depths keep their order.
  void putBackTimes(std::vector<TouchedFolder> folders) {
    const auto depth = [](const TouchedFolder& f) { return std::count(f.path.begin(), f.path.end(), '\\'); };
    std::stable_sort(folders.begin(), folders.end(),
                     [&](const TouchedFolder& a, const TouchedFolder& b) { return depth(a) > depth(b); });
    for (const TouchedFolder& folder : folders) {
      FileTime now;
      // A folder whose time cannot be read, such as one the restore has removed, is passed over
      // without a failure.
      if (files_.modified(folder.path, now)) continue;
      // An equal time to the second is not enough. If the folder's time was 10:00:05 and a file in
      // it is removed at 10:00:05.4, the machine still tells 10:00:05; the mark in changedIn_ or
      // the host's finer time shows that it must be set again.
      if (now == folder.time && !changedIn_.count(ToAnsiUpper(folder.path)) &&
          FolderTimeIs(config_, folder.path, folder.time))
        continue;
      step(folder.path, "set its time", files_.setModified(folder.path, folder.time));
    }
  }

  void putBackDriveTimes(const std::map<char, MachineFileState>& roots) {
    for (const auto& [letter, was] : roots) {
      auto drive = config_.drives.find(letter);
      MachineFileState now;
      // A drive that is no longer configured or cannot be read is passed over, as is one whose
      // time already matches to the nanosecond.
      if (drive == config_.drives.end() || !ReadFolderTime(drive->second, now) ||
          (now.seconds == was.seconds && now.nanoseconds == was.nanoseconds))
        continue;
      const std::string root = std::string(1, letter) + ":\\";
      platform_.journal.record(Event{"change", {}}.add("op", std::string("touch")).add("path", root));
      ++result_.changes;
      // SetFolderTime works on the host's folder directly, so the dry run is checked here, after
      // the change was counted.
      if (!choices_.dryRun && !SetFolderTime(drive->second, was)) result_.failures.push_back(root + ": could not set its time");
    }
  }

  const ZipArchive& archive_;
  const MachineConfig& config_;
  const Platform& platform_;
  FileSystem& files_;
  RestoreChoices choices_;
  RestoreResult& result_;
  std::set<std::string> changedIn_;  // the upper-cased folders whose entries the restore changed
};

}  // namespace

bool Restore(const ZipArchive& archive, const MachineConfig& config, const Platform& platform, RestoreChoices choices,
             RestoreResult& result, std::string& problem) {
  // A missing member may leave the problem empty, so a text is supplied below in that case.
  auto manifest = archive.get(kManifestMember, problem);
  if (!manifest) {
    if (problem.empty()) problem = "it holds no " + std::string(kManifestMember);
    return false;
  }
  UndoHistory history;
  try {
    // Broken JSON and a manifest of the wrong form both end in the same handler, with the machine
    // still untouched.
    history = ReadHistory(nlohmann::ordered_json::parse(manifest->content));
  } catch (const nlohmann::ordered_json::exception& fault) {
    problem = std::string(kManifestMember) + " cannot be read: " + fault.what();
    return false;
  }
  Restorer(archive, config, platform, choices, result).run(history);
  // True means that the manifest was read and the restore was carried through; single paths that
  // failed or were refused are found in the result.
  return true;
}

}  // namespace removecb
