// removecb: uninstalls Cram-Box 2.2 from a Windows machine's directory tree.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/options.h"
#include "app/outputs.h"
#include "common/ansi.h"
#include "app/window_choice.h"
#include "flow/program.h"
#include "host/host_platform.h"
#include "host/machine.h"
#include "host/machine_lock.h"
#include "host/signal_interrupts.h"
#include "ui/answers_window_system.h"
#include "wrappers/fan_out_journal.h"
#include "wrappers/interruptible_windows.h"
#include "wrappers/log_journal.h"
#include "wrappers/run_summary.h"
#include "wrappers/transcript_journal.h"

using namespace removecb;

namespace {

constexpr const char* kVersionText = "removecb 1.0.0 (Uninstall Cram-Box 2.2)";

int UsageError(const std::string& problem) {
  std::cerr << "removecb: " << problem << "\n" << kUsage;
  return ExitStatus(Outcome::Usage);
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

int main(int argc, char** argv) {
  std::string problem;
  auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), problem);
  if (!parsed) return UsageError(problem);
  const Options& options = *parsed;
  if (options.help) {
    std::cout << kUsage << '\n' << kHelp;
    return 0;
  }
  if (options.version) {
    std::cout << kVersionText << "\n";
    return 0;
  }

  std::string machineDir = options.machine;
  if (machineDir.empty()) {
    const char* fromEnvironment = std::getenv("REMOVECB_MACHINE");
    if (fromEnvironment == nullptr || *fromEnvironment == '\0')
      return UsageError("no machine directory: give --machine DIR or set REMOVECB_MACHINE");
    machineDir = fromEnvironment;
  }
  MachineConfig config;
  if (!LoadMachine(machineDir, config, problem)) return UsageError(problem);
  MachineLock lock;
  if (!lock.acquire(config.root, problem)) return UsageError(problem);

  // Ctrl+C and a request to end are the user's, as the Cancel button.
  SignalInterrupts interrupts;
  std::unique_ptr<WindowSystem> drawer = ChooseWindowSystem(options, interrupts, config.version, problem);
  if (!drawer) return UsageError(problem);

  // The outputs are opened once every option has been checked.
  Outputs outputs;
  if (!outputs.open(options, problem)) return UsageError(problem);
  FanOutJournal journal;
  std::unique_ptr<TranscriptJournal> transcript;
  if (outputs.transcript()) {
    transcript = std::make_unique<TranscriptJournal>(*outputs.transcript(), options.dryRun);
    journal.add(*transcript);
  }

  RunSummary summary(options.dryRun);
  journal.add(summary);

  InterruptibleWindows windows(*drawer, interrupts, journal);
  HostPlatform host(config, windows, journal, {.instantClock = options.instantClock, .dryRun = options.dryRun});

  // People read the log's times as the real date and time of day, whatever
  // the clock of the run.
  std::unique_ptr<LogJournal> log;
  if (outputs.log()) {
    log = std::make_unique<LogJournal>(*outputs.log(), LocalDateTime,
                                       LogHeader{.machine = machineDir, .program = kVersionText, .dryRun = options.dryRun});
    journal.add(*log);
  }

  ProgramEnd end{Outcome::Failed, {}};
  try {
    UninstallProgram program(host.platform());
    end = RunProgram(program);
  } catch (const std::exception& fault) {
    // A fault of the program itself still ends with a status and the
    // transcript's last line.
    end.reason = std::string("internal error: ") + fault.what();
  }
  if (!end.reason.empty()) std::cerr << "removecb: " << AnsiToUtf8(end.reason) << "\n";
  ReportUnused(*drawer, journal);
  if (summary.runBegan()) {
    const Event summed = summary.event();
    journal.record(summed);
    // People see the summary where they see the run; a transcript on
    // standard output keeps it to itself.
    std::ostream& people = options.transcript == "-" ? std::cerr : std::cout;
    people << '\n';
    for (const std::string& line : SummaryLines(summed, false)) people << AnsiToUtf8(line) << '\n';
    people << AnsiToUtf8(ClosingLine(summed)) << std::endl;
  }
  // A record that lost a write is no record of the run: the run has failed.
  std::string lost = outputs.failed();
  if (!lost.empty()) end.outcome = Outcome::Failed;
  Event ended = Event{"end", {}}
                    .add("outcome", std::string(OutcomeName(end.outcome)))
                    .add("status", static_cast<long long>(ExitStatus(end.outcome)));
  if (!end.reason.empty()) ended.add("reason", end.reason);
  journal.record(ended);
  if (lost.empty()) lost = outputs.failed();
  if (!lost.empty()) {
    std::cerr << "removecb: could not write " << lost << ": what the run did is not all in it\n";
    return ExitStatus(Outcome::Failed);
  }
  return ExitStatus(end.outcome);
}
