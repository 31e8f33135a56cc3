#include "flow/resume.h"

#include <string>
#include <vector>

#include "flow/exit.h"
#include "flow/pre_removal.h"
#include "flow/program.h"
#include "flow/uninstall_run.h"
#include "flow/what_stays.h"
#include "platform/run_notes.h"
#include "support/file_removal.h"

namespace removecb {

namespace {

constexpr const char* kFinishQuestion =
    "An earlier uninstall of Cram-Box did not finish.\nFinish removing Cram-Box now?";

bool StillThere(Program& program, const std::string& path) {
  std::string name;
  return program.os.files.find(path, kMaskFiles, name) || !name.empty();
}

// Each file as any file of the run, once the user may see it go. One that
// stays is kept in the record for the next start.
void RemoveRecordedTemporaries(Program& program) {
  const std::vector<std::string> temporaries = program.record.record().temporaries;
  for (const std::string& path : temporaries) {
    CheckedRemoval(program, [&] { return RemovePlainFile(program, path); });
    if (!StillThere(program, path)) program.record.dropTemporary(path);
  }
}

}  // namespace

Err ReadUnfinishedRun(Program& program, std::optional<RunRecord>& found) {
  found.reset();
  std::string text;
  Err e = program.os.record.read(text);
  if (e == kFileNotFound) return kNoError;
  if (e) return e;
  found = ParseRunRecord(text);
  return kNoError;
}

void OfferToFinish(Program& program, const RunRecord& record) {
  program.pointer(Pointer::Default);
  if (program.message(kFinishQuestion, kMbYesNo | kMbIconQuestion) != kIdYes) {
    program.pointer(Pointer::Default);
    EndProgram(program, Outcome::Declined);
  }
  Restore(record, program.state, program.run);
  program.record.begin(record);
  program.finishUnfinishedRun = true;
}

void FinishUnfinishedRun(Program& program) {
  program.runUnderWay = true;
  // For the log and the summary, as the run began it.
  Journal& journal = program.os.journal;
  journal.record(Note(std::string(notes::kRunBegan)));
  journal.record(TextNote(notes::kWindows, "version", program.state.WinVersion));
  program.removalBegun = true;
  journal.record(Note(std::string(notes::kRemovalBegan)));
  NoteKeptByAnswers(program);
  SwitchToProgressWindow(program);
  RemoveRecordedTemporaries(program);
  RemoveProduct(program);
}

}  // namespace removecb
