// A Program on a fresh machine directory, for calling its routines one by
// one: a response text answers the messages, every event is recorded, and
// the clock is the instant one unless the test brings its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "flow/program.h"
#include "support/recording_events.h"
#include "host/host_platform.h"
#include "support/machine_dir.h"
#include "support/scenario.h"
#include "ui/answers_window_system.h"

namespace removecb::testing {


struct FixtureChoices {
  std::string answers;
  std::vector<FaultRule> faults;
  Clock* clock = nullptr;  // none: the instant clock
};

// WinDir c:\windows\, DestDir C:\CB\ and PkzipDir C:\CB\CB-ZIP\ are set and
// exist; the windows are not loaded.
class ProgramFixture {
 public:
  explicit ProgramFixture(FixtureChoices choices = {});

  test::MachineDir machine;
  RecordingJournal journal;
  AnswersWindowSystem windows;
  HostPlatform host;
  UninstallProgram program;

  // What was recorded so far, with the views of a run.
  RunResult seen() const;
  std::vector<std::pair<int, std::string>> unusedAnswers() const { return windows.unusedEntries(); }
  // Runs a routine that may end the program; the end when it did.
  std::optional<ProgramEnd> call(const std::function<void()>& routine);
};

}  // namespace removecb::testing
