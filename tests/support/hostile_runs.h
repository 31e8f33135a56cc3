// Runs of the program where things go wrong (injected faults, kills), and
// what must hold of the machine after each of them however it ended.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/scenario.h"

namespace removecb::testing {

// A user who answers Yes, OK and Yes to the PKWARE questions, and the same
// answer to every Abort/Retry/Ignore box. Far more boxes than any run shows
// end the program, so that no answer can keep a run going for ever.
std::function<int(std::string_view, int)> AnswerEverything(int errorAnswer);

// A machine made in a folder that also holds a folder of files outside the
// machine directory, which no run may touch.
class Sandbox {
 public:
  explicit Sandbox(const machine::MachineOptions& options);
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const Scenario& machine() const { return *machine_; }
  const std::filesystem::path& root() const { return root_; }
  // The test's own files (response files, logs): neither machine nor outside.
  std::filesystem::path scratch() const { return root_ / "scratch"; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<Scenario> machine_;
};

// A whole run as a user who answers everything.
RunResult RunAnsweringEverything(const Sandbox& box, int errorAnswer, std::vector<FaultRule> faults = {});

// What a clean complete run does on a fresh machine.
struct Baseline {
  std::vector<std::string> treeBefore;
  std::string machineIni;
  std::string outsideBefore;              // the sandbox outside the machine, listed with contents
  std::set<std::string> legalWinIni;      // every text WIN.INI may hold: as installed and after each edit
  std::string finalWinIni;
  std::string finalRegistry;
  std::vector<std::string> finishedTree;  // the machine after the run, the WIN.INI backups aside
  int platformCalls = 0;
  std::vector<std::string> productTreePaths;  // the product's paths as the tree names them
};
Baseline MeasureBaseline(const machine::MachineOptions& options);

// What must hold after any run: WIN.INI and every backup in a legal state,
// the database readable, nothing removed that is not the product's, nothing
// written outside the machine directory and its own files.
std::vector<std::string> Violations(const Sandbox& box, const Baseline& baseline);
// What must hold when the uninstall is finished: the machine as a clean run
// leaves it, but for more backups than one, and the empty files named that
// may be left (paths as the tree names them).
std::vector<std::string> Unfinished(const Sandbox& box, const Baseline& baseline,
                                    const std::set<std::string>& emptyMayBeLeft = {});

// Whether a run's record is left in the machine directory.
bool RecordLeft(const Sandbox& box);
// A run leaves no record only when it changed nothing or finished the job:
// the record is written before the first change and goes after the last.
std::vector<std::string> ChangedWithoutRecord(const Sandbox& box, const Baseline& baseline,
                                              const std::set<std::string>& emptyMayBeLeft = {});

}  // namespace removecb::testing
