// The summary of a run, gathered from the changes and the notes of the
// program: what was removed, what stays and why, the WIN.INI texts and the
// backup, the registry keys, the group, the directories left. The program's
// own temporary files are no change of the user's: they are not counted.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/journal.h"

namespace removecb {

class RunSummary final : public Journal {
 public:
  // Under a dry run the summary is of the planned changes.
  explicit RunSummary(bool dryRun) : dryRun_(dryRun) {}
  void record(const Event& event) override;

  // A summary belongs to a run that began: the user said Yes.
  bool runBegan() const { return began_; }
  // The "summary" event: removed, kept, winini, backup, registry, group,
  // dirs_left, planned.
  Event event() const;

 private:
  struct Kept {
    std::string path, reason, detail;
  };
  void kept(const Event& note);
  void removed(std::string path);

  bool dryRun_;
  bool began_ = false;
  std::vector<std::string> removed_;
  std::vector<Kept> kept_;
  std::set<std::string> temporary_;  // upper-cased paths of the program's own files
  std::vector<std::string> winIni_;
  std::string backup_, group_;
  Event::Records registry_;
};

// Why something stays, in words: "in use, it could not be opened (...)".
std::string KeptWords(std::string_view reason, std::string_view detail);

// The summary for people, a line each: counts and what stays with why; with
// every item when full.
std::vector<std::string> SummaryLines(const Event& summary, bool full);
// How many changes the summary holds (planned ones under a dry run).
int ChangeCount(const Event& summary);
// The run's last line: what changed, or under a dry run that nothing did.
std::string ClosingLine(const Event& summary);

}  // namespace removecb
