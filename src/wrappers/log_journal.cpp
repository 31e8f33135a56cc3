#include "wrappers/log_journal.h"

#include <cstdio>

#include "common/ansi.h"

namespace removecb {

namespace {

std::string TimeOfDay(double seconds) {
  long s = static_cast<long>(seconds) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

}  // namespace

void LogJournal::record(const Event& event) {
  if (event.kind == "change") change(event);
  if (event.kind == "kept") kept(event);
  if (event.kind == "end") summary(event);
}

void LogJournal::line(const std::string& text) {
  out_ << TimeOfDay(clock_.secondsSinceMidnight()) << "  " << AnsiToUtf8(text) << '\n';
  out_.flush();
}

void LogJournal::change(const Event& event) {
  const std::string op = event.text("op"), path = event.text("path"), key = event.text("key");
  std::string what = op + " " + path + key;
  const char* verb = "Removed: ";
  std::vector<std::string>* into = &removed_;
  if (op == "delete") what = "file " + path;
  else if (op == "rmdir") what = "directory " + path;
  else if (op == "reg-delete") what = "registry key " + key;
  else if (op == "group-delete") what = "program group " + path + key;
  else {
    verb = "Written: ";
    into = &changed_;
    if (op == "write") what = "file " + path;
    else if (op == "copy") what = "file " + event.text("to") + " (a copy of " + path + ")";
    else if (op == "reg-set") what = "registry key " + key;
    else if (op == "attrib") {
      // Cleared before a removal: not worth a line of the summary.
      verb = "Attributes set: ";
      into = nullptr;
      what = "file " + path;
    }
  }
  if (into) into->push_back(what);
  line(std::string(dryRun_ ? "(planned) " : "") + verb + what);
}

void LogJournal::kept(const Event& event) {
  std::string detail = event.text("detail");
  kept_.push_back(event.text("path") + ": " + event.text("reason") + (detail.empty() ? "" : " (" + detail + ")"));
  line("Kept: " + kept_.back());
}

void LogJournal::list(const char* heading, const std::vector<std::string>& items, bool planned) {
  out_ << heading << " (" << items.size() << ")" << (planned ? ", planned only" : "") << ":\n";
  for (const std::string& item : items) out_ << "  " << AnsiToUtf8(item) << '\n';
}

void LogJournal::summary(const Event& end) {
  const Event::Value* status = end.find("status");
  out_ << "\nSummary: " << end.text("outcome");
  if (status && std::holds_alternative<long long>(*status))
    out_ << " (exit status " << std::get<long long>(*status) << ")";
  out_ << '\n';
  list("Removed", removed_, dryRun_);
  list("Changed", changed_, dryRun_);
  list("Kept", kept_, false);
  out_.flush();
}

}  // namespace removecb
