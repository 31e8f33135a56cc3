#include "flow/winini_cleanup.h"

#include <cstdio>

#include "flow/exit.h"
#include "flow/program.h"
#include "flow/readers.h"
#include "flow/recorded_steps.h"
#include "platform/run_notes.h"
#include "support/ini_text.h"
#include "support/pause.h"

namespace removecb {

namespace {

constexpr double kStepSeconds = 1.1;
constexpr int kLastBackupNumber = 32767;
constexpr const char* kProductHeader = "[Cram-Box]";

void StepPause(Program& program) { Pause(program, kStepSeconds, kFirstPauseFlag); }

[[noreturn]] void BackupFailed(Program& program) {
  program.pointer(Pointer::Default);
  program.message(program.err.text() + "\nCould not create a win.ini backup, uninstall aborted.",
                  kMbOk | kMbIconExclamation);
  EndProgram(program, Outcome::Failed);
}

// The first free number from 1 upwards, which it returns. A query that
// failed and was ignored tells nothing of that name, so the search goes on
// past it rather than risk copying over an earlier backup.
int FindBackupName(Program& program) {
  RunState& run = program.run;
  for (int number = 1;; ++number) {
    if (number > kLastBackupNumber) {
      program.err.raise(kOverflow);
      return number;
    }
    run.BackupName = program.state.WinDir + BackupFileName(number);
    bool free = false;
    bool answered = Recovered(program, [&] {
      std::string name;
      Err e = program.os.files.find(run.BackupName, kMaskFiles, name);
      free = !e && name.empty();
      return e;
    });
    if (answered && free) return number;
  }
}

// The copy goes only to a name that nothing holds: one taken since the
// search (by another program, or a second uninstaller) is passed over for
// the next number, never copied over.
Err CopyToFreeName(Program& program, int& number) {
  RunState& run = program.run;
  for (;;) {
    Err e = program.os.files.copyToNew(program.state.WinDir + "win.ini", run.BackupName);
    if (e != kFileAlreadyExists) return e;
    if (++number > kLastBackupNumber) return kOverflow;
    run.BackupName = program.state.WinDir + BackupFileName(number);
    program.progress.SetStatus("Backing up ", "Win.ini file as " + run.BackupName);
  }
}

void MakeBackup(Program& program) {
  RunState& run = program.run;
  const std::string& winDir = program.state.WinDir;
  program.progress.SetStatus("Backing up ", winDir + "Win.ini");
  StepPause(program);
  int number = FindBackupName(program);
  if (program.err.any()) BackupFailed(program);
  program.pointer(Pointer::Default);
  program.message("Backing up: " + winDir + "Win.ini as " + run.BackupName);
  StepPause(program);
  CheckCancel(program);
  program.err.clear();
  program.pointer(Pointer::Hourglass);
  program.progress.SetStatus("Backing up ", "Win.ini file as " + run.BackupName);
  StepPause(program);
  run.BackupInProgress = true;
  const bool copied = Recovered(program, [&] { return CopyToFreeName(program, number); });
  if (copied) program.os.journal.record(TextNote(notes::kBackup, "path", run.BackupName));
  if (program.err.any()) BackupFailed(program);
  // Ignored: the run goes on without a backup, and no message names one.
  if (!copied) run.BackupName.clear();
  run.BackupInProgress = false;
  run.WinIniEditing = true;
}

std::string DescriptorOr(Program& program, const char* key, std::string fallback) {
  std::string value = ReadDescriptor(program, "Winini", key);
  return value.empty() ? fallback : value;
}

void RemoveProductTexts(Program& program) {
  const ProgramState& s = program.state;
  const std::string winIni = s.WinDir + "win.ini";
  program.progress.SetStatus("Removing: ", "Cram-Box from win.ini");
  StepPause(program);
  program.err.clear();
  program.pointer(Pointer::Hourglass);

  const std::string header = DescriptorOr(program, "Cram-Box", kProductHeader);
  auto remove = [&](const std::string& text, IniScope scope) {
    if (!RemoveIniText(program, winIni, text, scope)) {
      program.pointer(Pointer::Default);
      const std::string& backup = program.run.BackupName;
      program.message("Uninstall Failed!\nError while removing Cram-Box from Win.ini." +
                          (backup.empty() ? std::string() : "\nWin.ini was backed up as " + backup),
                      kMbOk | kMbIconExclamation);
      ExitUninstall(program, Outcome::Failed);
    }
    StepPause(program);
  };

  // The settings go from the section start-up read them from, whatever
  // header the descriptor names for removal.
  const IniScope settings{.sectionName = kWinIniSection};
  remove("Unzip=-1", settings);
  if (ReadDescriptor(program, "Winini", "Unzip") != "Unzip=-1") remove("Unzip=0", settings);
  remove("CbPath=" + s.InstallPath, settings);
  remove("Version=2.2", settings);
  remove(header, {.emptySection = true});
  remove(DescriptorOr(program, "Extensions", "ZIP=" + s.DestDir + "CRAM-BOX.EXE ^.ZIP"), {"[Extensions]"});
  remove(DescriptorOr(program, "Programs", "CRAM-BOX.EXE=" + s.DestDir + "CRAM-BOX.EXE"), {"[Programs]"});
  program.run.WinIniEditing = false;
}

}  // namespace

std::string BackupFileName(int number) {
  char text[32];
  std::snprintf(text, sizeof text, "wininiCb.%03d", number);
  return text;
}

void CleanWinIni(Program& program) {
  OnceAcrossRuns(program, RunStep::Backup, [&] { MakeBackup(program); });
  OnceAcrossRuns(program, RunStep::WinIni, [&] {
    // Also when an earlier run made the backup: the edits go on from it.
    program.run.WinIniEditing = true;
    RemoveProductTexts(program);
  });
}

}  // namespace removecb
