// removecb: uninstalls Cram-Box 2.2 from a Windows machine's directory tree.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/options.h"
#include "common/ansi.h"
#include "host/clocks.h"
#include "app/window_choice.h"
#include "flow/program.h"
#include "host/host_platform.h"
#include "host/machine.h"
#include "host/machine_lock.h"
#include "ui/answers_window_system.h"
#include "wrappers/fan_out_journal.h"
#include "wrappers/log_journal.h"
#include "wrappers/transcript_journal.h"

using namespace removecb;

namespace {

constexpr const char* kVersionText = "removecb 1.0.0 (Uninstall Cram-Box 2.2)";

int UsageError(const std::string& problem) {
  std::cerr << "removecb: " << problem << "\n" << kUsage;
  return ExitStatus(Outcome::Usage);
}

// Opens a text output named on the command line; "-" is standard output.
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

int main(int argc, char** argv) {
  std::string problem;
  auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), problem);
  if (!parsed) return UsageError(problem);
  const Options& options = *parsed;
  if (options.help) {
    std::cout << kUsage;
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

  std::unique_ptr<std::ofstream> transcriptFile, logFile;
  FanOutJournal journal;
  std::unique_ptr<TranscriptJournal> transcript;
  if (!options.transcript.empty()) {
    std::ostream* out = OpenOutput(options.transcript, transcriptFile);
    if (out == nullptr) return UsageError("cannot write the transcript " + options.transcript);
    transcript = std::make_unique<TranscriptJournal>(*out, options.dryRun);
    journal.add(*transcript);
  }

  std::unique_ptr<WindowSystem> windows = ChooseWindowSystem(options, problem);
  if (!windows) return UsageError(problem);
  HostPlatform host(config, *windows, journal, {.instantClock = options.instantClock, .dryRun = options.dryRun});

  // People read the log's times as the real time of day, whatever the clock
  // of the run.
  RealClock timeOfDay;
  std::unique_ptr<LogJournal> log;
  if (!options.log.empty()) {
    std::ostream* out = OpenOutput(options.log, logFile);
    if (out == nullptr) return UsageError("cannot write the log " + options.log);
    log = std::make_unique<LogJournal>(*out, timeOfDay, options.dryRun);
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
  if (!end.reason.empty()) std::cerr << "removecb: " << end.reason << "\n";
  ReportUnused(*windows, journal);
  journal.record(Event{"end", {}}
                     .add("outcome", std::string(OutcomeName(end.outcome)))
                     .add("status", static_cast<long long>(ExitStatus(end.outcome))));
  return ExitStatus(end.outcome);
}
