// The program: its platform, its windows and the state that every routine
// of the uninstall shares. What its windows' handlers run is the flow's.
#pragma once

#include <string>

#include "platform/outcome.h"
#include "platform/pending_error.h"
#include "platform/platform.h"
#include "program/run_record.h"
#include "windows/notice_window.h"
#include "windows/form_manager.h"
#include "windows/progress_window.h"
#include "windows/confirmation_window.h"

namespace removecb {

// Lives as long as the program. Directory texts end in a backslash, except a
// PkzipDir taken from the descriptor, which is used as stored.
struct ProgramState {
  std::string WinDir;
  std::string WinVersion;
  std::string InfDir;
  std::string InstallPath;
  std::string DestDir;
  std::string PkzipDir;
};

// Made afresh for every run.
struct RunState {
  std::string ReleaseStamp;
  int PkDestAnswer = 0;
  int PkDirAnswer = 0;
  bool RemovePkware = false;
  std::string BackupName;  // empty again when the copy was passed over: there is none
  bool BackupInProgress = false;
  bool WinIniEditing = false;
};

// Whether a pause processes pending window events on every pass, or only at
// its start.
enum class EventPumping { AtStart, EveryPass };

// The program's two pause flags: both process pending events on every pass.
inline constexpr EventPumping kFirstPauseFlag = EventPumping::EveryPass;
inline constexpr EventPumping kSecondPauseFlag = EventPumping::EveryPass;

class Program {
 public:
  explicit Program(const Platform& platform);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Platform os;
  PendingError err;
  ProgramState state;
  RunState run;
  bool runUnderWay = false;
  // Start-up found an interrupted run and the user chose to finish it.
  bool finishUnfinishedRun = false;
  RunRecorder record;
  // From the final confirmation on, the run may change the machine.
  bool removalBegun = false;
  // What the unload handler reports when it ends the program.
  Outcome outcome = Outcome::Declined;

  FormManager forms;
  ConfirmationWindow confirmation;
  ProgressWindow progress;
  NoticeWindow notice;

  void pointer(Pointer p) { os.windows.setPointer(p); }
  int message(std::string_view text, int style = kMbOk, std::string_view title = kAppTitle) {
    return os.windows.messageBox(text, style, title);
  }
};

}  // namespace removecb
