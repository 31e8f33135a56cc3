#include "app/session.h"

#include <iostream>

#include "common/ansi.h"
#include "flow/program.h"
#include "platform/outcome.h"
#include "ui/answers_window_system.h"

namespace removecb {

namespace {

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
  if (!outputs_.open(options_, problem)) return false;
  if (outputs_.transcript()) {
    transcript_ = std::make_unique<TranscriptJournal>(*outputs_.transcript(), options_.dryRun);
    journal_.add(*transcript_);
  }
  journal_.add(summary_);
  if (outputs_.log()) {
    // People read the log's times as the real date and time of day,
    // whatever the clock of the run.
    log_ = std::make_unique<LogJournal>(
        *outputs_.log(), LocalDateTime,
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
  return finish(OutcomeName(end.outcome), ExitStatus(end.outcome), end.reason);
}

int Session::finish(std::string_view outcome, int status, const std::string& reason) {
  // A record that lost a write is no record of the run: the run has failed.
  std::string lost = outputs_.failed();
  if (!lost.empty()) {
    outcome = OutcomeName(Outcome::Failed);
    status = ExitStatus(Outcome::Failed);
  }
  Event ended = Event{"end", {}}.add("outcome", std::string(outcome)).add("status", static_cast<long long>(status));
  if (!reason.empty()) ended.add("reason", reason);
  journal_.record(ended);
  if (lost.empty()) lost = outputs_.failed();
  if (!lost.empty()) {
    std::cerr << "removecb: could not write " << lost << ": what the run did is not all in it\n";
    return ExitStatus(Outcome::Failed);
  }
  return status;
}

int UsageError(Build build, const std::string& problem) {
  std::cerr << "removecb: " << problem << "\n" << Usage(build);
  return ExitStatus(Outcome::Usage);
}

}  // namespace removecb
