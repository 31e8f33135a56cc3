#include "wrappers/log_journal.h"

#include <cstdio>

#include "common/ansi.h"

namespace removecb {

namespace {

constexpr std::string_view kNotRemoved = " file not removed.";
constexpr std::string_view kCanNotBeRemoved = " file can not be removed.";
constexpr std::string_view kDirectoryNotEmpty = "Unable to remove directory ";
constexpr std::string_view kDirectoryError = "Error removing directory ";

std::string TimeOfDay(double seconds) {
  long s = static_cast<long>(seconds) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

std::string_view Before(std::string_view text, char c) { return text.substr(0, text.find(c)); }

std::string_view After(std::string_view text, char c) {
  size_t at = text.rfind(c);
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

}  // namespace

KeptItem KeptFromMessage(std::string_view text) {
  for (std::string_view suffix : {kNotRemoved, kCanNotBeRemoved}) {
    if (!text.ends_with(suffix)) continue;
    std::string_view last = After(text, '\n');
    std::string path(last.substr(0, last.size() - suffix.size()));
    std::string error(text.find('\n') == std::string_view::npos ? std::string_view() : Before(text, '\n'));
    std::string why = error.empty() ? "its date, time or size is not that of the installed file" : error;
    return {path, why + ";" + std::string(suffix.substr(0, suffix.size() - 1))};
  }
  if (text.starts_with(kDirectoryNotEmpty)) {
    std::string_view rest = text.substr(kDirectoryNotEmpty.size());
    return {std::string(Before(rest, '\n')), std::string(After(rest, '\n'))};
  }
  if (text.starts_with(kDirectoryError))
    return {std::string(text.substr(kDirectoryError.size())), "the directory could not be removed"};
  return {};
}

void LogJournal::record(const Event& event) {
  if (event.kind == "change") change(event);
  if (event.kind == "msgbox") message(event);
  if (event.kind == "kept") keptItem(event.text("path"), event.text("reason"));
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

void LogJournal::message(const Event& event) {
  KeptItem kept = KeptFromMessage(event.text("text"));
  if (!kept.path.empty()) keptItem(kept.path, kept.reason);
}

void LogJournal::keptItem(const std::string& path, const std::string& reason) {
  kept_.push_back(path + ": " + reason);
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
