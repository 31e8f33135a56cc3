// The real program in real windows: a private X display, a window manager,
// and xdotool in the user's place. REMOVECB_SCREENSHOTS=DIR keeps pictures
// of the windows there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "make_machine/machine_maker.h"
#include "support/child_process.h"
#include "support/machine_dir.h"
#include "support/window_driver.h"
#include "support/x_display.h"

namespace removecb::test {
namespace {

using namespace std::chrono_literals;

const std::string kPkzipDirQuestion = MsgBoxLine(
    "Uninstall can not determine if Pkware files in directory\nc:\\cb\\cb-zip  have been copied over (your "
    "Pkware files moved) to this directory.\n Remove Pkware files (Pkzip.exe, Pkunzip.exe, etc...) from this "
    "directory?",
    3, 6);
const std::string kConfirmRemoval = MsgBoxLine("Comfirm Removal of Cram-Box.", 1, 1);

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
    // The leak checker's summary of what it passed over is no complaint.
    const char* leakOptions = std::getenv("LSAN_OPTIONS");
    std::string leakCheck = "LSAN_OPTIONS=print_suppressions=0";
    if (leakOptions != nullptr && *leakOptions != '\0') leakCheck += std::string(":") + leakOptions;
    program_.emplace(std::vector<std::string>{REMOVECB_BINARY, "--machine", machine().string(), "--ui", "gui",
                                              "--clock", clock, "--transcript", transcript().string()},
                     std::vector<std::string>{display_->environment(), leakCheck},
                     work_.root() / "removecb.out", errors());
    driver_.emplace(*display_, *program_, errors(), 60s);
  }

  std::string awaitWindow(const std::string& pattern, const std::vector<std::string>& known = {}) {
    return driver_->awaitWindow(pattern, known);
  }
  void answer(const std::string& box, const std::string& keys) { driver_->answer(box, keys); }
  void keepScreenshot(const std::string& window, const std::string& name) {
    driver_->keepScreenshot(window, name);
  }

  int awaitEnd() {
    int status = driver_->awaitEnd();
    std::string errors = driver_->programErrors();
    if (!errors.empty()) ADD_FAILURE() << "the program wrote to standard error:\n" << errors;
    return status;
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

  std::vector<std::string> transcriptLines(const std::string& kind) const {
    return TranscriptLines(transcript(), kind);
  }
  std::string lastTranscriptLine() const { return LastLine(transcript()); }

  std::filesystem::path transcript() const { return work_.root() / "transcript.jsonl"; }
  std::filesystem::path errors() const { return work_.root() / "removecb.err"; }

  XDisplay& display() { return *display_; }

 private:
  // Declared in this order so that the program ends before the display, and
  // both before their folder goes.
  MachineDir work_;
  std::optional<XDisplay> display_;
  std::optional<ChildProcess> program_;
  std::optional<WindowDriver> driver_;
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
                                MsgBoxLine("Cram-Box is not properly removed.\nExit Uninstall Cram-Box?", 36, 7),
                                MsgBoxLine("Cancel Uninstall?", 292, 7), MsgBoxLine("Cancel Uninstall?", 292, 6)}));
  EXPECT_EQ(transcriptLines("input"),
            (std::vector<std::string>{KeyLine("Removec1", 89), ClickLine("RemoveC2", "Command1"),
                                      KeyLine("RemoveC2", 32), KeyLine("RemoveC2", 32)}));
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
      (std::vector<std::string>{kPkzipDirQuestion, kConfirmRemoval, MsgBoxLine("Illegal function call", 306, 4),
                                MsgBoxLine("Illegal function call", 306, 3),
                                MsgBoxLine("Uninstall Failed!\nPlease retry later", 48, 1)}));
  EXPECT_EQ(lastTranscriptLine(), R"({"ev":"end","outcome":"failed","status":6})");
}

}  // namespace
}  // namespace removecb::test
