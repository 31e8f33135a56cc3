/*
 * Builds a machine in a folder, runs the program on it in-process and gathers what happened into a
 * RunResult. The run overloads meet in the private runOn, which sets up the journal and the
 * windows, then lets a callback make the platform and hand it back for the program to run on. The
 * result's views filter the recorded events by kind, while the file helpers read and change the
 * machine between runs.
 */
#include "support/scenario.h"
#include "support/recording_events.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "flow/program.h"
#include "host/host_platform.h"
#include "host/machine.h"
#include "ui/answers_window_system.h"
#include "wrappers/fan_out_journal.h"
#include "wrappers/faulty_dde.h"
#include "wrappers/faulty_kernel.h"
#include "wrappers/faulty_registry.h"
#include "wrappers/faulty_run_record.h"
#include "wrappers/run_summary.h"
#include "wrappers/window_system_wrapper.h"

namespace removecb::testing {

namespace {

// mkdtemp replaces the X's in place and creates the directory, so pattern holds the real name
// afterwards.
std::filesystem::path FreshDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "removecb-scenario-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

// Copies the matching events in the order they were recorded; the string views below build on it.
std::vector<Event> RunResult::ofKind(std::string_view kind) const {
  std::vector<Event> out;
  for (const Event& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

std::vector<std::string> RunResult::messages() const {
  std::vector<std::string> out;
  // Style must be stored as a long long, as std::get throws for another type. A box of style 3
  // with the text "Go?" becomes "3|Go?".
  for (const Event& e : ofKind("msgbox"))
    out.push_back(std::to_string(std::get<long long>(*e.find("style"))) + "|" + e.text("text"));
  return out;
}

std::vector<std::string> RunResult::statuses() const {
  std::vector<std::string> out;
  for (const Event& e : ofKind("status")) out.push_back(e.text("action") + "|" + e.text("object"));
  return out;
}

std::vector<std::string> RunResult::windowOps() const {
  std::vector<std::string> out;
  for (const Event& e : ofKind("window")) out.push_back(e.text("window") + " " + e.text("op"));
  return out;
}

std::vector<std::string> RunResult::kept() const {
  std::vector<std::string> out;
  for (const Event& e : ofKind("kept")) out.push_back(e.text("path") + "|" + e.text("reason"));
  return out;
}

Scenario::Scenario(machine::MachineOptions options, std::filesystem::path at)
    : dir_(at.empty() ? FreshDirectory() : at), layout_(options) {
  machine::MakeMachine(dir_, options);
}

Scenario::~Scenario() {
  // The overloads that take an error code report a failure here instead of throwing, which in a
  // destructor would end the test program.
  std::error_code ignored;
  // Read-only files and directories must not keep the folder alive.
  for (auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                                 ignored);
  std::filesystem::remove_all(dir_, ignored);
}

std::filesystem::path Scenario::host(std::string_view windowsPath) const {
  return machine::HostPath(dir_, windowsPath);
}

bool Scenario::exists(std::string_view windowsPath) const {
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing.
  return std::filesystem::exists(std::filesystem::symlink_status(host(windowsPath)));
}

// A file that cannot be opened reads as an empty string; use exists to tell it from an empty file.
std::string Scenario::read(std::string_view windowsPath) const {
  std::ifstream in(host(windowsPath), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Scenario::write(std::string_view windowsPath, std::string_view content) const {
  std::ofstream out(host(windowsPath), std::ios::binary | std::ios::trunc);
  out << content;
}

void Scenario::remove(std::string_view windowsPath) const { std::filesystem::remove_all(host(windowsPath)); }

namespace {
// Reads the whole file, replaces one occurrence and writes it back: "a=1 a=1" with "a=1" to "a=2"
// becomes "a=2 a=1".
void EditHostFile(const std::filesystem::path& file, std::string_view from, std::string_view to) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  size_t at = content.find(from);
  // Throwing makes a test stop when its text is no longer there, rather than go on with an
  // unchanged machine. A missing file reads as empty and ends here too, unless from is empty.
  if (at == std::string::npos) throw std::runtime_error("no '" + std::string(from) + "' in " + file.string());
  content.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}
}  // namespace

void Scenario::edit(std::string_view windowsPath, std::string_view from, std::string_view to) const {
  EditHostFile(host(windowsPath), from, to);
}

void Scenario::editMachineIni(std::string_view from, std::string_view to) const {
  EditHostFile(dir_ / "machine.ini", from, to);
}

void Scenario::redate(std::string_view windowsPath) const {
  const std::time_t later = machine::ReleaseTime() + 3600;
  // The first entry is the access time, the second the modification time; both are set to the same
  // second.
  timespec times[2] = {{later, 0}, {later, 0}};
  if (utimensat(AT_FDCWD, host(windowsPath).c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed");
}

RunResult Scenario::run(std::string_view answers, std::vector<FaultRule> faults, bool instantClock,
                        bool dryRun) const {
  return run(RunSetup{
      .answers = std::string(answers), .faults = std::move(faults), .instantClock = instantClock, .dryRun = dryRun});
}

// Takes no faults, since the caller builds the platform; platformCalls stays 0 in its result.
RunResult Scenario::runOn(std::string_view answers, const PlatformBuilder& build, bool dryRun) const {
  return runOn(RunSetup{.answers = std::string(answers), .dryRun = dryRun}, build);
}

namespace {
// The response file for the window events; the message boxes answered by
// the setup's own choice.
class ChosenAnswers final : public WindowSystemWrapper {
 public:
  ChosenAnswers(WindowSystem& events, std::function<int(std::string_view, int)> answer)
      : WindowSystemWrapper(events), answer_(std::move(answer)) {}
  // Does not forward to the response file, so no answer there is used up by a message box.
  int messageBox(std::string_view text, int style, std::string_view) override { return answer_(text, style); }

 private:
  std::function<int(std::string_view, int)> answer_;
};
}  // namespace

RunResult Scenario::run(const RunSetup& setup) const {
  // Shared between this function and the decorators, so the count can be read after the host
  // platform is gone.
  auto plan = std::make_shared<FaultPlan>(setup.faults);
  RunResult result = runOn(setup, [&](const MachineConfig& config, WindowSystem& windows, Journal& journal,
                                      const auto& run) {
    // The host lives inside the callback: the program runs while it exists, and it is destroyed
    // before the windows and journal it was given.
    HostPlatform host(config, windows, journal,
                      {.instantClock = setup.instantClock, .dryRun = setup.dryRun,
                       .decorate = WithFaultsEverywhere(plan),
                       .keep = setup.keep});
    run(host.platform());
  });
  result.platformCalls = plan->calls();
  return result;
}

// Build must call the function it is given; if it does not, end keeps its initial Outcome::Failed.
RunResult Scenario::runOn(const RunSetup& setup, const PlatformBuilder& build) const {
  MachineConfig config;
  std::string problem;
  // The configuration is loaded for each run, not once in the constructor, so changes made to the
  // folder in between can count.
  if (!LoadMachine(dir_, config, problem)) throw std::runtime_error(problem);
  RecordingJournal recording;
  RunSummary summary(setup.dryRun);
  FanOutJournal journal;
  journal.add(recording);
  journal.add(summary);
  if (setup.watcher) journal.add(*setup.watcher);
  AnswersWindowSystem answers("answers", setup.answers);
  std::optional<ChosenAnswers> chosen;
  // Wraps the response file's windows rather than replacing them, as window events still come from
  // there.
  if (setup.answerBoxes) chosen.emplace(answers, setup.answerBoxes);
  // The cast gives both branches one type, so windows refers to the chosen object itself.
  WindowSystem& windows = chosen ? static_cast<WindowSystem&>(*chosen) : answers;
  RunResult result;
  build(config, windows, journal, [&](Platform platform) {
    UninstallProgram program(platform);
    result.end = RunProgram(program);
  });
  // Goes straight to the recording: the watcher does not see this event, and the summary does not
  // receive its own.
  if (summary.runBegan()) recording.record(summary.event());
  result.events = std::move(recording.events);
  result.unused = answers.unusedEntries();
  return result;
}

FilesDecorator WithFaults(std::vector<FaultRule> rules) {
  // An empty decorator stands for no wrapping, so a run without rules has no fault layer at all.
  if (rules.empty()) return {};
  return [rules = std::move(rules)](FileSystem& below) { return std::make_unique<FaultyFiles>(below, rules); };
}

// The five decorators hold the same plan, so a rule's position counts calls across services: a
// file call followed by a registry call are two steps of one count. Each captures the shared
// pointer, which keeps the plan alive while the wrappers that refer to it are being made.
ExtraDecorators WithFaultsEverywhere(std::shared_ptr<FaultPlan> plan) {
  return {
      .files = [plan](FileSystem& below) { return std::make_unique<FaultyFiles>(below, *plan); },
      .kernel = [plan](Kernel& below) { return std::make_unique<FaultyKernel>(below, *plan); },
      .registry = [plan](Registry& below) { return std::make_unique<FaultyRegistry>(below, *plan); },
      .dde = [plan](DdeClient& below) { return std::make_unique<FaultyDde>(below, *plan); },
      .record = [plan](RunRecordStore& below) { return std::make_unique<FaultyRunRecord>(below, *plan); },
  };
}

std::vector<std::string> TreeOf(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (auto& entry : std::filesystem::recursive_directory_iterator(dir))
    out.push_back(std::filesystem::relative(entry.path(), dir).string());
  // Directory iteration has no fixed order; sorting makes two listings comparable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace removecb::testing
