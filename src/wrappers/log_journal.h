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
  void message(const Event& event);
  void keptItem(const std::string& path, const std::string& reason);
  void summary(const Event& end);
  void list(const char* heading, const std::vector<std::string>& items, bool planned);

  std::ostream& out_;
  Clock& clock_;
  bool dryRun_;
  std::vector<std::string> removed_, changed_, kept_;
};

// What a message box says about something that stayed: its path and why;
// empty when the message is about something else.
struct KeptItem {
  std::string path, reason;
};
KeptItem KeptFromMessage(std::string_view text);

}  // namespace removecb
