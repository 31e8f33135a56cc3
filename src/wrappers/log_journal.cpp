/*
 * Turns journal events into dated lines of text. An event enters at record, which first settles a
 * change held back from before, then goes to handle, which writes it, holds it or remembers a fact
 * for later. Lines go out through line, which makes sure the header stands first. Event text is
 * converted from ANSI to UTF-8 as it is written, while the machine and program names in the header
 * go out as given.
 */
#include "wrappers/log_journal.h"

#include <chrono>
#include <ctime>

#include "common/ansi.h"
#include "platform/run_notes.h"
#include "platform/window_system.h"
#include "wrappers/run_summary.h"

namespace removecb {

namespace {

// A message's lines on one line of the log.
std::string OneLine(std::string_view text) {
  std::string out;
  // "Disk full\nRetry?" becomes "Disk full / Retry?".
  for (char c : text) out += c == '\n' ? std::string(" / ") : std::string(1, c);
  return out;
}

bool SamePath(const Event& a, const Event& b) { return AnsiEqualNoCase(a.text("path"), b.text("path")); }

}  // namespace

std::string LocalDateTime() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

LogJournal::LogJournal(std::ostream& out, std::function<std::string()> now, LogHeader header)
    : out_(out), now_(std::move(now)), header_(std::move(header)) {}

// A held write of C:\T\A.TMP followed by a temporary-file note for the same path is dropped. So is
// a held attribute change followed by a delete of that path, leaving just the "Removed file" line.
// A write followed by a delete is not absorbed and gives two lines.
void LogJournal::record(const Event& event) {
  if (held_) {
    const bool absorbed = SamePath(*held_, event) &&
                          ((event.kind == notes::kTempFile) ||
                           (event.kind == "change" && held_->text("op") == "attrib" && event.text("op") == "delete"));
    // The slot is emptied before handle runs, as handle may fill it again with the new event.
    Event held = std::move(*held_);
    held_.reset();
    // Must come before handle, which can overwrite heldAt_. The line carries the time at which the
    // change was reported, not the time of this later event.
    if (!absorbed) change(held, heldAt_);
  }
  handle(event);
}

void LogJournal::handle(const Event& event) {
  const std::string& kind = event.kind;
  if (kind == "change") {
    const std::string op = event.text("op");
    if (op == "write" || op == "attrib") {
      held_ = event;
      // The time is taken now because the line is written only when another event arrives.
      heldAt_ = now_();
      return;
    }
    change(event);
  } else if (kind == "msgbox") {
    message(event);
  } else if (kind == "summary") {
    header();
    out_ << '\n';
    for (const std::string& text : SummaryLines(event, true)) out_ << AnsiToUtf8(text) << '\n';
    out_ << AnsiToUtf8(ClosingLine(event)) << '\n';
    out_.flush();
  } else if (kind == "end") {
    end(event);
  } else if (kind == notes::kWindows) {
    // Stored before the header is written, as the header is written once. If another line came
    // first, the header already says "not found" and stays so.
    windowsVersion_ = event.text("version");
    header();
  } else if (kind == notes::kTempFile) {
    // Upper case here and in temporary makes the lookup ignore case.
    temporary_.insert(ToAnsiUpper(event.text("path")));
  } else if (kind == notes::kKept) {
    line("Kept " + event.text("path") + ": " + KeptWords(event.text("reason"), event.text("detail")));
  } else if (kind == notes::kProfileText) {
    line("Removed from " + event.text("path") + ": the text \"" + event.text("text") + "\"");
  } else if (kind == notes::kRunBegan) {
    line("Yes in the confirmation window: the uninstall begins.");
  } else if (kind == notes::kCancel) {
    line("Cancel asked for (" + event.text("by") + "): the run asks whether to exit at its next step.");
  } else if (kind == notes::kRefusal) {
    line("Start-up refused: " + event.text("reason"));
  }
}

void LogJournal::header() {
  if (headerWritten_) return;
  headerWritten_ = true;
  out_ << "Uninstall Cram-Box log\n"
       << "Started:         " << now_() << '\n'
       << "Machine:         " << header_.machine << '\n'
       << "Windows version: " << (windowsVersion_.empty() ? "not found" : AnsiToUtf8(windowsVersion_)) << '\n'
       << "Program:         " << header_.program << '\n'
       << "Dry run:         "
       << (header_.dryRun ? "yes: nothing on the machine is changed, every change below is planned" : "no") << "\n\n";
  out_.flush();
}

void LogJournal::line(const std::string& text, const std::string& at) {
  header();
  out_ << (at.empty() ? now_() : at) << "  " << AnsiToUtf8(text) << '\n';
  // Flushed line by line, so that text already logged does not wait in the stream's buffer if the
  // program stops.
  out_.flush();
}

bool LogJournal::temporary(std::string_view path) const { return temporary_.contains(ToAnsiUpper(path)); }

void LogJournal::change(const Event& event, const std::string& at) {
  const std::string op = event.text("op"), path = event.text("path"), key = event.text("key");
  // This also hides later changes to a known temporary file, such as its deletion.
  if (temporary(path)) return;
  // In a dry run a deletion reads "Planned: Removed file C:\A.TXT".
  const std::string planned = header_.dryRun ? "Planned: " : "";
  std::string what;
  if (op == "delete") what = "Removed file " + path;
  else if (op == "rmdir") what = "Removed directory " + path;
  else if (op == "attrib") what = "Cleared the attributes of " + path;
  else if (op == "write") what = "Wrote " + path;
  else if (op == "copy") what = "Copied " + path + " to " + event.text("to");
  else if (op == "mkdir") what = "Made directory " + path;
  else if (op == "touch") what = "Set the date and time of " + path;
  else if (op == "reg-set") what = "Emptied the value of the registry key " + key;
  else if (op == "reg-delete") what = "Deleted the registry key " + key;
  else if (op == "group-delete") what = "Deleted the Program Manager group " + path + key;
  else what = op + " " + path + key;
  line(planned + what, at);
}

void LogJournal::message(const Event& event) {
  const auto answer = static_cast<int>(event.as<long long>("answer"));
  line("Message \"" + OneLine(event.text("text")) + "\": " + std::string(AnswerLabel(answer)));
}

void LogJournal::end(const Event& event) {
  header();
  out_ << '\n' << now_() << "  The program ended: " << event.text("outcome") << " (exit status "
       << event.as<long long>("status") << ").\n";
  // The reason is optional and gets a line of its own without a time.
  if (const std::string reason = event.text("reason"); !reason.empty()) out_ << AnsiToUtf8(reason) << '\n';
  out_.flush();
}

}  // namespace removecb
