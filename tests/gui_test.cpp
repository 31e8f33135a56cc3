// The real program in real windows: a private X display, a window manager,
// and xdotool in the user's place. REMOVECB_SCREENSHOTS=DIR keeps pictures
// of the windows there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "make_machine/machine_maker.h"
#include "support/child_process.h"
#include "support/machine_dir.h"
#include "support/x_display.h"
#include "wrappers/transcript_journal.h"

namespace removecb::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kAppTitle = "^Uninstall Cram-Box$";  // the confirmation window and every message box
const std::string kProgressTitle = "^Uninstalling Cram-Box$";

std::string MsgBox(const std::string& text, long long style, long long answer) {
  return JsonObject(Event{"msgbox", {}}
                        .add("text", text)
                        .add("style", style)
                        .add("title", std::string("Uninstall Cram-Box"))
                        .add("answer", answer));
}

std::string Input(const std::string& kind, const std::string& window, const std::string& control) {
  Event e{"input", {}};
  e.add("kind", kind).add("window", window);
  if (kind == "key")
    e.add("code", std::stoll(control));
  else
    e.add("control", control);
  return JsonObject(e);
}

const std::string kPkzipDirQuestion = MsgBox(
    "Uninstall can not determine if Pkware files in directory\nc:\\cb\\cb-zip  have been copied over (your "
    "Pkware files moved) to this directory.\n Remove Pkware files (Pkzip.exe, Pkunzip.exe, etc...) from this "
    "directory?",
    3, 6);
const std::string kConfirmRemoval = MsgBox("Comfirm Removal of Cram-Box.", 1, 1);

class GuiRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    display_.emplace(work_.root());
    ChildProcess maker({MAKE_MACHINE_BINARY, machine().string()});
    ASSERT_EQ(maker.wait(30s), 0) << "make-machine failed";
  }

  std::filesystem::path machine() const { return work_.root() / "machine"; }

  void start(const std::string& clock) {
    deadline_ = Clock::now() + 60s;
    // The leak checker's summary of what it passed over is no complaint.
    const char* leakOptions = std::getenv("LSAN_OPTIONS");
    std::string leakCheck = "LSAN_OPTIONS=print_suppressions=0";
    if (leakOptions != nullptr && *leakOptions != '\0') leakCheck += std::string(":") + leakOptions;
    program_.emplace(std::vector<std::string>{REMOVECB_BINARY, "--machine", machine().string(), "--ui", "gui",
                                              "--clock", clock, "--transcript", transcript().string()},
                     std::vector<std::string>{display_->environment(), leakCheck},
                     work_.root() / "removecb.out", work_.root() / "removecb.err");
  }

  // The first shown window of the program whose name matches and that is none
  // of those given.
  std::string awaitWindow(const std::string& pattern, const std::vector<std::string>& known = {}) {
    for (;;) {
      for (const std::string& w : display_->windowsOf(program_->pid(), pattern))
        if (std::find(known.begin(), known.end(), w) == known.end()) return w;
      checkStillRunning("a window named " + pattern);
    }
  }

  void awaitGone(const std::string& window) {
    for (;;) {
      std::vector<std::string> shown = display_->windowsOf(program_->pid());
      if (std::find(shown.begin(), shown.end(), window) == shown.end()) return;
      checkStillRunning("window " + window + " to go");
    }
  }

  // A message box answered from the keyboard.
  void answer(const std::string& box, const std::string& keys) {
    display_->typeInto(box, keys);
    awaitGone(box);
  }

  int awaitEnd() {
    std::optional<int> status = program_->wait(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::max(deadline_ - Clock::now(), Clock::duration(0))));
    if (!status) throw std::runtime_error("the program did not end in time");
    std::string errors = programErrors();
    if (!errors.empty()) ADD_FAILURE() << "the program wrote to standard error:\n" << errors;
    return *status;
  }

  void expectClientSize(const std::string& window, int width, int height, const char* what) {
    WindowGeometry g = display_->geometry(window);
    EXPECT_EQ(g.width, width) << what;
    EXPECT_EQ(g.height, height) << what;
  }

  // A dialog of fixed size: the window manager offers neither resizing nor
  // maximising. openbox keeps its minimise box for every window it frames,
  // whatever the window's type and Motif hints ask for, so that is not
  // looked at.
  void expectFixedDialog(const std::string& window, const char* what) {
    std::vector<std::string> actions = display_->allowedActions(window);
    EXPECT_THAT(actions, ::testing::Contains("_NET_WM_ACTION_MOVE")) << what;
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
      EXPECT_THAT(actions, ::testing::Not(::testing::Contains(action))) << what;
  }

  // A window that X shows but the program never drew is one colour.
  void expectDrawn(const std::string& window, const char* what) {
    EXPECT_TRUE(display_->screenshot(display_->geometry(window), work_.root() / "drawn.png")) << what;
  }

  void keepScreenshot(const std::string& window, const std::string& name) {
    const char* dir = std::getenv("REMOVECB_SCREENSHOTS");
    if (dir == nullptr || *dir == '\0') return;
    std::filesystem::create_directories(dir);
    std::filesystem::path png = std::filesystem::path(dir) / name;
    if (!display_->screenshot(display_->geometry(window), png)) {
      std::filesystem::remove(png);
      std::cerr << name << " not kept: the window was never drawn\n";
    }
  }

  // The transcript's lines of one kind, in order.
  std::vector<std::string> transcriptLines(const std::string& kind) const {
    std::ifstream in(transcript());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("{\"ev\":\"" + kind + "\"")) lines.push_back(line);
    return lines;
  }

  std::string lastTranscriptLine() const {
    std::ifstream in(transcript());
    std::string last;
    for (std::string line; std::getline(in, line);) last = line;
    return last;
  }

  std::filesystem::path transcript() const { return work_.root() / "transcript.jsonl"; }

  XDisplay& display() { return *display_; }

 private:
  std::string programErrors() const {
    std::ifstream err(work_.root() / "removecb.err");
    std::ostringstream text;
    text << err.rdbuf();
    return text.str();
  }

  void checkStillRunning(const std::string& awaited) {
    if (!program_->running())
      throw std::runtime_error("the program ended while waiting for " + awaited + ":\n" + programErrors());
    if (Clock::now() > deadline_) throw std::runtime_error("timed out waiting for " + awaited);
    std::this_thread::sleep_for(20ms);
  }

  // Declared in this order so that the program ends before the display, and
  // both before their folder goes.
  MachineDir work_;
  std::optional<XDisplay> display_;
  std::optional<ChildProcess> program_;
  Clock::time_point deadline_;
};

// The real clock leaves time to act in the progress window between its pauses.
TEST_F(GuiRun, CancelAndTheSpaceQuestionEndTheRunOnlyWhenTheUserSaysYes) {
  start("real");
  std::string notice = awaitWindow("");
  expectClientSize(notice, 375, 160, "notice window");
  expectDrawn(notice, "the notice window shows its texts while start-up waits");
  keepScreenshot(notice, "notice.png");

  std::string confirmation = awaitWindow(kAppTitle);
  expectClientSize(confirmation, 264, 109, "confirmation window");
  keepScreenshot(confirmation, "confirmation.png");
  display().typeInto(confirmation, "y");

  std::string pkzipQuestion = awaitWindow(kAppTitle, {confirmation});
  expectFixedDialog(pkzipQuestion, "message box");
  answer(pkzipQuestion, "y");
  answer(awaitWindow(kAppTitle, {confirmation}), "Return");  // OK to the final confirmation

  std::string progress = awaitWindow(kProgressTitle);
  expectClientSize(progress, 383, 70, "progress window");
  expectFixedDialog(progress, "progress window");
  keepScreenshot(progress, "progress.png");
  WindowGeometry at = display().geometry(progress);
  display().clickAt(at.left + 147 + 75 / 2, at.top + 41 + 21 / 2);  // Cancel

  std::string exitQuestion = awaitWindow(kAppTitle, {confirmation});
  keepScreenshot(exitQuestion, "question.png");
  answer(exitQuestion, "n");

  display().typeInto(progress, "space");
  answer(awaitWindow(kAppTitle, {confirmation}), "Return");  // No is the default
  display().typeInto(progress, "space");
  answer(awaitWindow(kAppTitle, {confirmation}), "y");

  EXPECT_EQ(awaitEnd(), 5);
  EXPECT_EQ(
      transcriptLines("msgbox"),
      (std::vector<std::string>{kPkzipDirQuestion, kConfirmRemoval,
                                MsgBox("Cram-Box is not properly removed.\nExit Uninstall Cram-Box?", 36, 7),
                                MsgBox("Cancel Uninstall?", 292, 7), MsgBox("Cancel Uninstall?", 292, 6)}));
  EXPECT_EQ(transcriptLines("input"),
            (std::vector<std::string>{Input("key", "Removec1", "89"), Input("click", "RemoveC2", "Command1"),
                                      Input("key", "RemoveC2", "32"), Input("key", "RemoveC2", "32")}));
  EXPECT_EQ(lastTranscriptLine(), R"({"ev":"end","outcome":"cancelled","status":5})");
}

// N in the confirmation window ends the program at once, with nothing said
// and nothing removed.
TEST_F(GuiRun, NInTheConfirmationWindowEndsAtOnce) {
  start("instant");
  display().typeInto(awaitWindow(kAppTitle), "n");
  EXPECT_EQ(awaitEnd(), 4);
  EXPECT_TRUE(transcriptLines("msgbox").empty());
  EXPECT_TRUE(transcriptLines("change").empty());
  EXPECT_EQ(lastTranscriptLine(), R"({"ev":"end","outcome":"declined","status":4})");
}

// A descriptor entry without its comma fails the first removal: Return takes
// the default Retry, which fails again; Abort ends the run in failure.
TEST_F(GuiRun, AbortRetryIgnoreRetriesOnReturnAndAbortEndsInFailure) {
  std::filesystem::path inf = machine::HostPath(machine(), "C:\\WINDOWS\\RemoveCb.inf");
  std::ifstream in(inf, std::ios::binary);
  std::string descriptor((std::istreambuf_iterator<char>(in)), {});
  in.close();
  size_t comma = descriptor.find(',', descriptor.find("File0="));
  size_t lineEnd = descriptor.find_first_of("\r\n", comma);
  descriptor.erase(comma, lineEnd - comma);
  std::ofstream(inf, std::ios::binary) << descriptor;

  start("instant");
  std::string confirmation = awaitWindow(kAppTitle);
  display().typeInto(confirmation, "y");
  answer(awaitWindow(kAppTitle, {confirmation}), "y");
  answer(awaitWindow(kAppTitle, {confirmation}), "Return");

  std::string failure = awaitWindow(kAppTitle, {confirmation});
  keepScreenshot(failure, "abort-retry-ignore.png");
  answer(failure, "Return");
  answer(awaitWindow(kAppTitle, {confirmation}), "a");
  std::string failed = awaitWindow(kAppTitle, {confirmation});
  keepScreenshot(failed, "exclamation.png");
  answer(failed, "Return");

  EXPECT_EQ(awaitEnd(), 6);
  EXPECT_EQ(
      transcriptLines("msgbox"),
      (std::vector<std::string>{kPkzipDirQuestion, kConfirmRemoval, MsgBox("Illegal function call", 306, 4),
                                MsgBox("Illegal function call", 306, 3),
                                MsgBox("Uninstall Failed!\nPlease retry later", 48, 1)}));
  EXPECT_EQ(lastTranscriptLine(), R"({"ev":"end","outcome":"failed","status":6})");
}

}  // namespace
}  // namespace removecb::test
