/*
 * Waits for a program's windows to come and go, types at them and collects its exit status, with
 * every wait held to the one deadline set at construction. The window waits look first and then
 * call checkStillRunning, which either throws or sleeps briefly before the next look. The free
 * functions build transcript lines in the journal's own JSON form and read such lines back from a
 * file, so a test can compare them as text.
 */
#include "support/window_driver.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "wrappers/transcript_journal.h"

namespace removecb::test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

WindowDriver::WindowDriver(XDisplay& display, ChildProcess& program, std::filesystem::path errors,
                           std::chrono::seconds limit)
    : display_(display), program_(program), errors_(std::move(errors)), deadline_(Clock::now() + limit) {}

// A message box has the same title as the confirmation window, so a caller passes the windows it
// has already seen in known to get the new one.
std::string WindowDriver::awaitWindow(const std::string& pattern, const std::vector<std::string>& known) {
  for (;;) {
    for (const std::string& w : display_.windowsOf(program_.pid(), pattern))
      if (std::find(known.begin(), known.end(), w) == known.end()) return w;
    checkStillRunning("a window named " + pattern);
  }
}

void WindowDriver::awaitGone(const std::string& window) {
  for (;;) {
    // No name pattern is given, so the window counts as shown whatever its title is.
    std::vector<std::string> shown = display_.windowsOf(program_.pid());
    if (std::find(shown.begin(), shown.end(), window) == shown.end()) return;
    checkStillRunning("window " + window + " to go");
  }
}

void WindowDriver::answer(const std::string& box, const std::string& keys) {
  display_.typeInto(box, keys);
  // Waiting here keeps the next awaitWindow from finding the box that was just answered.
  awaitGone(box);
}

int WindowDriver::awaitEnd() {
  // The wait gets what is left of the deadline: 45 s into a limit of 60 s that is 15000 ms. Once
  // the deadline has passed it is 0, not a negative time.
  std::optional<int> status = program_.wait(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::max(deadline_ - Clock::now(), Clock::duration(0))));
  if (!status) throw std::runtime_error("the program did not end in time");
  return *status;
}

void WindowDriver::keepScreenshot(const std::string& window, const std::string& name) {
  const char* dir = std::getenv("REMOVECB_SCREENSHOTS");
  if (dir == nullptr || *dir == '\0') return;
  std::filesystem::create_directories(dir);
  std::filesystem::path png = std::filesystem::path(dir) / name;
  if (!display_.screenshot(display_.geometry(window), png)) {
    // A picture of a single colour shows nothing, so the file that screenshot left behind is
    // removed and the test goes on.
    std::filesystem::remove(png);
    std::cerr << name << " not kept: the window was never drawn\n";
  }
}

std::string WindowDriver::programErrors() const {
  std::ifstream err(errors_);
  std::ostringstream text;
  text << err.rdbuf();
  return text.str();
}

void WindowDriver::checkStillRunning(const std::string& awaited) {
  // Checked before the deadline, so a program that ended is reported with its own errors and not
  // as a timeout.
  if (!program_.running())
    throw std::runtime_error("the program ended while waiting for " + awaited + ":\n" + programErrors());
  if (Clock::now() > deadline_) throw std::runtime_error("timed out waiting for " + awaited);
  std::this_thread::sleep_for(20ms);
}

std::string MsgBoxLine(const std::string& text, long long style, long long answer) {
  return JsonObject(Event{"msgbox", {}}
                        .add("text", text)
                        .add("style", style)
                        .add("title", std::string("Uninstall Cram-Box"))
                        .add("answer", answer));
}

namespace {
// The shared fields come first and the caller's own last, as in
// {"ev":"input","kind":"key","window":"W","code":13}. All three kinds of input are therefore
// "input" events to TranscriptLines.
Event Input(const std::string& kind, const std::string& window) {
  return Event{"input", {}}.add("kind", kind).add("window", window);
}
}  // namespace

std::string KeyLine(const std::string& window, long long code) {
  return JsonObject(Input("key", window).add("code", code));
}

std::string ClickLine(const std::string& window, const std::string& control) {
  return JsonObject(Input("click", window).add("control", control));
}

std::string CloseLine(const std::string& window) { return JsonObject(Input("close", window)); }

// Relies on "ev" being the first field of a line. The closing quote in the prefix keeps a kind
// from matching a longer one that begins with it.
std::vector<std::string> TranscriptLines(const std::filesystem::path& transcript, const std::string& kind) {
  std::ifstream in(transcript);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("{\"ev\":\"" + kind + "\"")) lines.push_back(line);
  return lines;
}

// A newline at the end of the file adds no empty last line; an empty or unreadable file gives an
// empty string.
std::string LastLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string last;
  for (std::string line; std::getline(in, line);) last = line;
  return last;
}

}  // namespace removecb::test
