// What every build of removecb does around the program: the journals that
// the command line names, the run itself, its summary, and how it ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/outputs.h"
#include "platform/platform.h"
#include "wrappers/fan_out_journal.h"
#include "wrappers/log_journal.h"
#include "wrappers/run_summary.h"
#include "wrappers/transcript_journal.h"

namespace removecb {

class Session {
 public:
  explicit Session(const Options& options) : options_(options), summary_(options.dryRun) {}

  // Opens the transcript and the log that the options name (once every
  // option has been checked: Outputs); the log's header names the machine.
  // False, with the problem, when they cannot be had.
  bool openJournals(std::string_view machine, std::string& problem);
  // Where the platform reports; every journal opened comes behind it.
  Journal& journal() { return journal_; }

  // Runs the program on the platform to its end: the response file's
  // leftover entries (drawer is the window system below every wrapper), the
  // summary for people, and the transcript's last line. Returns the exit
  // status: a failed run when a write to the transcript or the log was lost.
  int run(const Platform& platform, const WindowSystem& drawer);
  // The transcript's last line for a run that ended so (the program's, or a
  // restore's), and its status: a failed one when a write to the transcript
  // or the log was lost.
  int finish(std::string_view outcome, int status, const std::string& reason);

 private:
  const Options& options_;
  FanOutJournal journal_;
  RunSummary summary_;
  Outputs outputs_;
  std::unique_ptr<TranscriptJournal> transcript_;
  std::unique_ptr<LogJournal> log_;
};

// The problem on standard error, then the build's usage; the usage status.
int UsageError(Build build, const std::string& problem);

}  // namespace removecb
