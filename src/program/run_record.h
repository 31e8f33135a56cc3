// The record of an uninstall run: what it found at start-up, the user's
// answers, the steps it has done and the temporary files it has made. A later
// start that finds it can finish the run.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/run_record.h"

namespace removecb {

struct ProgramState;
struct RunState;

// The stretches of a run that a finished run need not do again, in order,
// and what a stretch found that a run finishing it cannot see any more.
enum class RunStep {
  Files,
  Backup,
  WinIni,
  ZipAssociationFound,  // .zip was the product's: its clearing has begun
  Registry,
  Group,
  Leftovers,
};

struct RunRecord {
  std::string WinDir, WinVersion, InfDir, InstallPath, DestDir, PkzipDir;
  std::string ReleaseStamp;
  int PkDestAnswer = 0;
  int PkDirAnswer = 0;
  bool RemovePkware = false;
  std::string BackupName;
  std::set<RunStep> done;
  std::vector<std::string> temporaries;  // full names, in the order they were made

  friend bool operator==(const RunRecord&, const RunRecord&) = default;
};

RunRecord RecordOf(const ProgramState& state, const RunState& run);
// The state the recorded run had; the flags of the run start out lowered.
void Restore(const RunRecord& record, ProgramState& state, RunState& run);

// One "name=value" line each, after a first line that names the format.
std::string FormatRunRecord(const RunRecord& record);
// None unless the text is a whole record as FormatRunRecord writes one.
std::optional<RunRecord> ParseRunRecord(std::string_view text);

// Keeps the record of the run under way in the store, whole after every
// change. Until begin, and after erase, it keeps nothing and writes nothing.
class RunRecorder {
 public:
  explicit RunRecorder(RunRecordStore& store) : store_(store) {}

  bool keeping() const { return keeping_; }
  const RunRecord& record() const { return record_; }
  bool done(RunStep step) const { return keeping_ && record_.done.count(step) > 0; }

  // From now on this is the run's record; nothing is written yet.
  void begin(RunRecord record);
  Err save();
  Err markDone(RunStep step, const RunState& run);
  Err addTemporary(std::string path);
  // The file is gone: it leaves the record at once, whether or not the
  // record can be written now.
  Err dropTemporary(std::string_view path);
  // The run is over: the record goes.
  Err erase();

 private:
  RunRecordStore& store_;
  bool keeping_ = false;
  RunRecord record_;
};

}  // namespace removecb
