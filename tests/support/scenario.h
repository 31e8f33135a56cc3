// A whole run of the program in-process: a machine made by the machine
// maker, a response file in the user's place, the instant clock, and every
// event the program reports.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/machine_config.h"
#include "make_machine/machine_maker.h"
#include "platform/journal.h"
#include "platform/outcome.h"
#include "platform/platform.h"
#include "wrappers/faulty_files.h"
#include "wrappers/stacked_platform.h"

namespace removecb::testing {

// The answers of a run on a made machine: Yes, remove the PKZIP
// directory's files, the final confirmation; then the backup's name; then
// the completion.
inline constexpr const char* kStartRun =
    "click Removec1.Command1\n"
    "Yes   # the PKZIP directory's files\n"
    "OK    # the final confirmation\n";
inline const std::string kToBackup = std::string(kStartRun) + "OK    # the backup's name\n";
inline const std::string kAllYes = kToBackup + "OK    # completed\n";

struct RunResult {
  ProgramEnd end{Outcome::Failed, {}};
  std::vector<Event> events;
  std::vector<std::pair<int, std::string>> unused;
  int platformCalls = 0;  // the calls that injected faults could have failed

  std::vector<Event> ofKind(std::string_view kind) const;
  // Message boxes as "style|text" in order; statuses as "action|object".
  std::vector<std::string> messages() const;
  std::vector<std::string> statuses() const;
  std::vector<std::string> windowOps() const;  // "Removec1 show", ...
  // What the run noted as staying: "path|reason".
  std::vector<std::string> kept() const;
};

// How a run goes beyond its response file.
struct RunSetup {
  std::string answers;
  // Faults in the files, the database, the DDE client and the run record,
  // all calls counted together.
  std::vector<FaultRule> faults;
  bool instantClock = true;
  bool dryRun = false;
  // When set, answers every message box in the response file's place, which
  // then gives only the window events.
  std::function<int(std::string_view text, int style)> answerBoxes;
  Journal* watcher = nullptr;  // also sees every event, as it happens
  UndoArchive* keep = nullptr;  // where the run keeps what it changes
};

class Scenario {
 public:
  // The machine goes into a fresh temporary folder, or into the folder given
  // (which must not exist yet and stays the caller's to remove).
  explicit Scenario(machine::MachineOptions options = {}, std::filesystem::path at = {});
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  const machine::MachineLayout& layout() const { return layout_; }
  std::filesystem::path host(std::string_view windowsPath) const;
  bool exists(std::string_view windowsPath) const;
  std::string read(std::string_view windowsPath) const;
  void write(std::string_view windowsPath, std::string_view content) const;
  void remove(std::string_view windowsPath) const;
  // Replaces the first occurrence of a text in a file of the machine.
  void edit(std::string_view windowsPath, std::string_view from, std::string_view to) const;
  void editMachineIni(std::string_view from, std::string_view to) const;
  // Dates a file an hour after the release: no longer the installed file.
  void redate(std::string_view windowsPath) const;

  // The run's summary follows its last event when the run began.
  RunResult run(std::string_view answers, std::vector<FaultRule> faults = {}, bool instantClock = true,
                bool dryRun = false) const;
  // A run on a platform of the caller's making: build makes it for the
  // machine, the run's windows and journal, and hands it to run.
  using PlatformBuilder = std::function<void(const MachineConfig& config, WindowSystem& windows, Journal& journal,
                                             const std::function<void(Platform)>& run)>;
  // A dry run's summary is of planned changes.
  RunResult runOn(std::string_view answers, const PlatformBuilder& build, bool dryRun = false) const;
  RunResult run(const RunSetup& setup) const;

 private:
  RunResult runOn(const RunSetup& setup, const PlatformBuilder& build) const;

  std::filesystem::path dir_;
  machine::MachineLayout layout_;
};

// Injected faults as the files' decorator; none without rules.
FilesDecorator WithFaults(std::vector<FaultRule> rules);
// One plan of faults over every service that can fail.
ExtraDecorators WithFaultsEverywhere(std::shared_ptr<FaultPlan> plan);

// Every file and directory below the machine directory, relative, sorted.
std::vector<std::string> TreeOf(const std::filesystem::path& dir);

}  // namespace removecb::testing
