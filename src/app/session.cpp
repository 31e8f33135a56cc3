#include "app/session.h"

#include <iostream>

#include "common/ansi.h"
#include "flow/program.h"
#include "platform/outcome.h"
#include "ui/answers_window_system.h"

namespace removecb {

namespace {

// A text output named on the command line; "-" is standard output.
std::ostream* OpenOutput(const std::string& name, std::unique_ptr<std::ofstream>& file) {
  if (name == "-") return &std::cout;
  file = std::make_unique<std::ofstream>(name, std::ios::binary | std::ios::trunc);
  return *file ? file.get() : nullptr;
}

void ReportUnused(const WindowSystem& windows, Journal& journal) {
  const auto* answers = dynamic_cast<const AnswersWindowSystem*>(&windows);
  if (answers == nullptr) return;
  for (const auto& [line, entry] : answers->unusedEntries()) {
    std::cerr << "removecb: response file line " << line << " not used: " << AnsiToUtf8(entry) << "\n";
    journal.record(Event{"unused", {}}.add("line", static_cast<long long>(line)).add("entry", entry));
  }
}

}  // namespace

bool Session::openJournals(std::string_view machine, std::string& problem) {
  if (!options_.transcript.empty()) {
    std::ostream* out = OpenOutput(options_.transcript, transcriptFile_);
    if (out == nullptr) {
      problem = "cannot write the transcript " + options_.transcript;
      return false;
    }
    transcript_ = std::make_unique<TranscriptJournal>(*out, options_.dryRun);
    journal_.add(*transcript_);
  }
  journal_.add(summary_);
  if (!options_.log.empty()) {
    std::ostream* out = OpenOutput(options_.log, logFile_);
    if (out == nullptr) {
      problem = "cannot write the log " + options_.log;
      return false;
    }
    // People read the log's times as the real date and time of day,
    // whatever the clock of the run.
    log_ = std::make_unique<LogJournal>(
        *out, LocalDateTime,
        LogHeader{.machine = std::string(machine), .program = kVersionText, .dryRun = options_.dryRun});
    journal_.add(*log_);
  }
  return true;
}

int Session::run(const Platform& platform, const WindowSystem& drawer) {
  ProgramEnd end{Outcome::Failed, {}};
  try {
    UninstallProgram program(platform);
    end = RunProgram(program);
  } catch (const std::exception& fault) {
    // A fault of the program itself still ends with a status and the
    // transcript's last line.
    end.reason = std::string("internal error: ") + fault.what();
  }
  if (!end.reason.empty()) std::cerr << "removecb: " << AnsiToUtf8(end.reason) << "\n";
  ReportUnused(drawer, journal_);
  if (summary_.runBegan()) {
    const Event summed = summary_.event();
    journal_.record(summed);
    // People see the summary where they see the run; a transcript on
    // standard output keeps it to itself.
    std::ostream& people = options_.transcript == "-" ? std::cerr : std::cout;
    people << '\n';
    for (const std::string& line : SummaryLines(summed, false)) people << AnsiToUtf8(line) << '\n';
    people << AnsiToUtf8(ClosingLine(summed)) << std::endl;
  }
  Event ended = Event{"end", {}}
                    .add("outcome", std::string(OutcomeName(end.outcome)))
                    .add("status", static_cast<long long>(ExitStatus(end.outcome)));
  if (!end.reason.empty()) ended.add("reason", end.reason);
  journal_.record(ended);
  return ExitStatus(end.outcome);
}

int UsageError(Build build, const std::string& problem) {
  std::cerr << "removecb: " << problem << "\n" << Usage(build);
  return ExitStatus(Outcome::Usage);
}

}  // namespace removecb
