#include "support/scenario.h"
#include "support/recording_events.h"

#include <fstream>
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
#include "wrappers/run_summary.h"

namespace removecb::testing {

namespace {

std::filesystem::path FreshDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "removecb-scenario-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

std::vector<Event> RunResult::ofKind(std::string_view kind) const {
  std::vector<Event> out;
  for (const Event& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

std::vector<std::string> RunResult::messages() const {
  std::vector<std::string> out;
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

Scenario::Scenario(machine::MachineOptions options) : dir_(FreshDirectory()), layout_(options) {
  machine::MakeMachine(dir_, options);
}

Scenario::~Scenario() {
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
  return std::filesystem::exists(std::filesystem::symlink_status(host(windowsPath)));
}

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
void EditHostFile(const std::filesystem::path& file, std::string_view from, std::string_view to) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  size_t at = content.find(from);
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
  timespec times[2] = {{later, 0}, {later, 0}};
  if (utimensat(AT_FDCWD, host(windowsPath).c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed");
}

RunResult Scenario::run(std::string_view answers, std::vector<FaultRule> faults, bool instantClock,
                        bool dryRun) const {
  return runOn(
      answers,
      [&](const MachineConfig& config, WindowSystem& windows, Journal& journal, const auto& run) {
        HostPlatform host(config, windows, journal,
                          {.instantClock = instantClock, .dryRun = dryRun, .decorateFiles = WithFaults(std::move(faults))});
        run(host.platform());
      },
      dryRun);
}

RunResult Scenario::runOn(std::string_view answers, const PlatformBuilder& build, bool dryRun) const {
  MachineConfig config;
  std::string problem;
  if (!LoadMachine(dir_, config, problem)) throw std::runtime_error(problem);
  RecordingJournal journal;
  RunSummary summary(dryRun);
  FanOutJournal both;
  both.add(journal);
  both.add(summary);
  AnswersWindowSystem windows("answers", answers);
  RunResult result;
  build(config, windows, both, [&](Platform platform) {
    UninstallProgram program(platform);
    result.end = RunProgram(program);
  });
  if (summary.runBegan()) journal.record(summary.event());
  result.events = std::move(journal.events);
  result.unused = windows.unusedEntries();
  return result;
}

FilesDecorator WithFaults(std::vector<FaultRule> rules) {
  if (rules.empty()) return {};
  return [rules = std::move(rules)](FileSystem& below) { return std::make_unique<FaultyFiles>(below, rules); };
}

std::vector<std::string> TreeOf(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (auto& entry : std::filesystem::recursive_directory_iterator(dir))
    out.push_back(std::filesystem::relative(entry.path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace removecb::testing
