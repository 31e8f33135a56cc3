// The uninstall log for people: each change with the time of day, each file
// or directory that stayed and why, and at the end a summary.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/journal.h"

namespace removecb {

class LogJournal final : public Journal {
 public:
  LogJournal(std::ostream& out, Clock& clock, bool dryRun) : out_(out), clock_(clock), dryRun_(dryRun) {}
  void record(const Event& event) override;

 private:
  void line(const std::string& text);
  void change(const Event& event);
  void kept(const Event& event);
  void summary(const Event& end);
  void list(const char* heading, const std::vector<std::string>& items, bool planned);

  std::ostream& out_;
  Clock& clock_;
  bool dryRun_;
  std::vector<std::string> removed_, changed_, kept_;
};

}  // namespace removecb
