// The uninstall log for people: a header (when, which machine, which Windows
// version the program saw, which program, whether a dry run), each change
// once with its date and time, the user's answers, what stayed and why, and
// at the end the summary and how the program ended. The program's own
// temporary files are not shown.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "platform/journal.h"

namespace removecb {

struct LogHeader {
  std::string machine;  // the machine directory
  std::string program;  // the program and its version
  bool dryRun = false;
};

class LogJournal final : public Journal {
 public:
  // now gives the date and time of day: "2024-05-01 14:05:09".
  LogJournal(std::ostream& out, std::function<std::string()> now, LogHeader header);
  void record(const Event& event) override;

 private:
  void handle(const Event& event);
  void header();
  // at: when it happened, when that was before now.
  void line(const std::string& text, const std::string& at = {});
  void change(const Event& event, const std::string& at = {});
  void message(const Event& event);
  void end(const Event& event);
  bool temporary(std::string_view path) const;

  std::ostream& out_;
  std::function<std::string()> now_;
  LogHeader header_;
  std::string windowsVersion_;
  bool headerWritten_ = false;
  // A write or an attribute change waits for the next event: the one that
  // names it the program's temporary file, or deletes it, leaves no line.
  std::optional<Event> held_;
  std::string heldAt_;
  std::set<std::string> temporary_;
};

// The local date and time of day as the log writes it.
std::string LocalDateTime();

}  // namespace removecb
