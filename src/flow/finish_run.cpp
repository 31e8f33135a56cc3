/*
 * Clears the registry association, the program group and the leftover files, then tries the
 * directories, tells the user the result and ends the program. The first three steps go through
 * OnceAcrossRuns, so a later start skips those already recorded; the directories are tried on
 * every pass through here. They come after the files, which would otherwise still be inside them.
 * FinishRun does not return: it leaves through the unload handler or EndProgram.
 */
#include "flow/finish_run.h"

#include <string>

#include "common/ansi.h"
#include "flow/exit.h"
#include "flow/program.h"
#include "flow/recorded_steps.h"
#include "flow/startup.h"
#include "platform/run_notes.h"
#include "support/file_removal.h"
#include "support/pause.h"
#include "support/progman_group.h"

namespace removecb {

namespace {

constexpr double kStepSeconds = 1.1;
constexpr double kEndSeconds = 3.1;
constexpr const char* kFileType = "Cram-Box_auto_file";
constexpr long kValueBuffer = 500;
constexpr const char* kGroupName = "Cram-Box 2.2";

void BeginStep(Program& program) {
  program.err.clear();
  program.pointer(Pointer::Hourglass);
}

// The deletion's outcome is reported, and so is a value of the product's
// that could not be emptied: .zip would still name the type that goes.
// The other calls pass over.
void RemoveAssociation(Program& program) {
  Registry& reg = program.os.registry;
  program.progress.SetStatus("Removing:", "Cram-Box from Register");
  Pause(program, kStepSeconds, kFirstPauseFlag);
  RegKey handle = 0;
  bool emptied = true;
  reg.openKey(kClassesRoot, ".zip", handle);
  // The handle, not the return value of openKey, tells whether the key was opened.
  if (handle != 0) {
    long length = kValueBuffer;
    // Filled with spaces so that, unless the query writes to it, neither the type name nor the
    // '\0' looked for below can match.
    std::string value(kValueBuffer, ' ');
    reg.queryValue(handle, "", value, length);
    // Compares just the 18 characters of the type name, because the buffer is 500 long and holds
    // more than the value.
    const bool products = value.compare(0, std::char_traits<char>::length(kFileType), kFileType) == 0;
    // Recorded before the value is emptied: once it is empty, this mark is the only sign to a
    // later start that the association was the product's.
    if (products)
      Recovered(program, [&] { return program.record.markDone(RunStep::ZipAssociationFound, program.run); });
    // An interrupted run of this uninstall that emptied the value may not
    // have come to the command.
    const bool emptiedBefore = program.record.done(RunStep::ZipAssociationFound) && value.front() == '\0';
    if (products || emptiedBefore) {
      emptied = reg.setValue(kClassesRoot, ".zip", kRegSz, "", 0) == kRegSuccess;
      // The call stands left of && so that the command is emptied even when the first value could
      // not be.
      emptied = reg.setValue(kClassesRoot, ".zip\\shell\\open\\command", kRegSz, "", 0) == kRegSuccess && emptied;
      reg.closeKey(handle);
    }
  }
  // The type's key is deleted even after a failed emptying; either failure leads to the same
  // message, and the run goes on.
  if (reg.deleteKey(kClassesRoot, kFileType) != kRegSuccess || !emptied) {
    program.pointer(Pointer::Default);
    program.message("Failed to remove Cram-Box from register.");
  }
}

void RemoveProgramGroup(Program& program) {
  BeginStep(program);
  program.progress.SetStatus("Removing: ", "Cram-Box Program Group");
  Pause(program, kStepSeconds, kSecondPauseFlag);
  DeleteProgmanGroup(program, program.confirmation.name(), kGroupName);
  // Depends on BeginStep having cleared older errors. A failure is only reported: the function
  // returns normally, so the step is still recorded as done.
  if (program.err.any()) {
    program.pointer(Pointer::Default);
    program.message("Failed to remove Cram-Box Program Group");
  } else {
    program.os.journal.record(TextNote(notes::kGroup, "name", kGroupName));
  }
  Pause(program, kStepSeconds, kSecondPauseFlag);
}

void RemoveLeftovers(Program& program) {
  BeginStep(program);
  std::vector<std::string> paths = LeftoverPaths(program);
  // LeftoverPaths puts the uninstaller last. It is split off because it alone is checked against
  // the release date.
  const std::string uninstaller = paths.back();
  paths.pop_back();
  program.progress.SetStatus("Removing: ", "Cram-Box initial files.");
  Pause(program, kStepSeconds, kSecondPauseFlag);
  for (const std::string& path : paths) CheckedRemoval(program, [&] { return RemovePlainFile(program, path); });
  CheckedRemoval(program, [&] {
    return RemoveVerifiedFile(program, kCompareDate, uninstaller, program.run.ReleaseStamp);
  });
}

// True when both directories are gone, or only a file in them kept them.
bool RemoveDirectories(Program& program) {
  const ProgramState& s = program.state;
  BeginStep(program);
  program.progress.SetStatus("Removing: ", "Cram-Box directory");
  Pause(program, kStepSeconds, kFirstPauseFlag);
  // A directory counts as failed only with an error pending other than path-not-found, so one that
  // is already gone does not spoil the result.
  auto failed = [&](const std::string& dir) {
    return !RemoveInstallDir(program, dir) && program.err.any() && !program.err.is(kPathNotFound);
  };
  // The PKZIP directory normally lies inside the installation directory.
  if (ToAnsiUpper(s.PkzipDir) != ToAnsiUpper(s.DestDir) && failed(s.PkzipDir)) return false;
  return !failed(s.DestDir);
}

}  // namespace

std::vector<std::string> LeftoverPaths(const Program& program) {
  const ProgramState& s = program.state;
  // Compared as text: "4.00" gives .LNK and "3.10" gives .GRP.
  const std::string groupFile = std::string("CRAM-BOX") + (s.WinVersion >= "3.95" ? ".LNK" : ".GRP");
  return {s.WinDir + groupFile, s.WinDir + "CRAM-BOX.INI", s.InfDir + "REMOVECB.INF", s.DestDir + "CRAM-BOX.GID",
          s.DestDir + "REMOVECB.EXE"};
}

void FinishRun(Program& program) {
  BeginStep(program);
  if (VersionAbove(program.state.WinVersion, "3.95"))
    OnceAcrossRuns(program, RunStep::Registry, [&] { RemoveAssociation(program); });
  OnceAcrossRuns(program, RunStep::Group, [&] { RemoveProgramGroup(program); });
  OnceAcrossRuns(program, RunStep::Leftovers, [&] { RemoveLeftovers(program); });
  const bool directoriesGone = RemoveDirectories(program);
  // Forgotten before the closing message, so that a program stopped while the message is up does
  // not offer this run again.
  ForgetRun(program);
  if (directoriesGone) {
    program.pointer(Pointer::Hourglass);
    program.forms.hide(program.progress);
    Pause(program, kEndSeconds, kSecondPauseFlag);
    program.pointer(Pointer::Default);
    program.message("Cram-Box uninstalled.", kMbOk, kAppTitle);
    program.outcome = Outcome::Completed;
  } else {
    Pause(program, kEndSeconds, kSecondPauseFlag);
    program.pointer(Pointer::Default);
    program.message("Uninstall is complete, but failed to remove directories. ");
    program.err.clear();
    program.outcome = Outcome::CompletedDirsLeft;
  }
  program.pointer(Pointer::Default);
  program.os.windows.processEvents();
  // Unloading this window can run UnloadHandler, which takes no outcome and does not return;
  // program.outcome therefore has to be set before this.
  program.forms.unload(program.confirmation);
  EndProgram(program, program.outcome);
}

}  // namespace removecb
