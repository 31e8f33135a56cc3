// The Win32 window system under Wine: the demonstration program's windows
// and message boxes on a private X display with a window manager, in a Wine
// prefix of the test's own, with xdotool in the user's place.
// REMOVECB_SCREENSHOTS=DIR keeps pictures of them there.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "support/child_process.h"
#include "support/machine_dir.h"
#include "support/window_driver.h"
#include "support/x_display.h"

namespace removecb::test {
namespace {

using namespace std::chrono_literals;

// A fresh prefix under the test's folder. Wine draws the windows' frames
// itself, as Windows does; the window manager adds none and gives the focus.
class WinePrefix {
 public:
  WinePrefix(const std::filesystem::path& root, const std::string& display) {
    std::filesystem::create_directories(root / "tmp");
    std::filesystem::create_directories(root / "home");
    env_ = {"WINEPREFIX=" + (root / "prefix").string(), "WINEDEBUG=-all", "TMPDIR=" + (root / "tmp").string(),
            "HOME=" + (root / "home").string(), "WINEDLLOVERRIDES=mscoree,mshtml=", display};
    ChildProcess boot({"wineboot", "-i"}, env_);
    if (boot.wait(120s) != 0) throw std::runtime_error("wineboot failed");
    // Debian's Wine does not find its own fonts (the caption's Marlett
    // symbols, Tahoma, MS Sans Serif) where the package puts them; in the
    // Windows fonts folder it does.
    // Without them the windows only look worse.
    std::filesystem::path fonts = root / "prefix/drive_c/windows/Fonts";
    std::error_code ignored;
    for (const auto& font : std::filesystem::directory_iterator("/usr/share/wine/fonts", ignored))
      std::filesystem::copy_file(font.path(), fonts / font.path().filename(), ignored);
    set("HKCU\\Software\\Wine\\X11 Driver", "Decorated", "REG_SZ", "N");
  }
  ~WinePrefix() {
    ChildProcess stop({"wineserver", "-k"}, env_);
    stop.wait(30s);
  }

  const std::vector<std::string>& environment() const { return env_; }

  // Takes effect for the next process.
  void set(const std::string& key, const std::string& name, const std::string& type, const std::string& data) {
    ChildProcess reg({"wine", "reg", "add", key, "/v", name, "/t", type, "/d", data, "/f"}, env_);
    if (reg.wait(60s) != 0) throw std::runtime_error("wine reg add " + key + " failed");
  }

 private:
  std::vector<std::string> env_;
};

struct ClientArea {
  int left = 0, top = 0, width = 0, height = 0;
};

class WineGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("wine")) GTEST_SKIP() << "needs Xvfb, xdotool and wine";
    display_.emplace(work_.root());
    prefix_.emplace(work_.root(), display_->environment());
  }

  void start(bool dryRun = false) {
    program_.reset();
    std::filesystem::remove(transcript());
    std::vector<std::string> command{"wine", WIN32_GUI_DEMO, "Z:" + WindowsSlashes(transcript())};
    if (dryRun) command.emplace_back("--dry-run");
    program_.emplace(command,
                     prefix_->environment(), work_.root() / "demo.out", work_.root() / "demo.err");
    driver_.emplace(*display_, *program_, work_.root() / "demo.err", 90s);
  }

  WindowDriver& driver() { return *driver_; }

  // The window under the mouse sets the pointer when the program next
  // handles its messages.
  bool awaitPointer(bool hourglass) {
    for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;) {
      if (display().pointer().hotInTheMiddle() == hourglass) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  XDisplay& display() { return *display_; }
  WinePrefix& prefix() { return *prefix_; }

  std::vector<std::string> lines(const std::string& kind) const { return TranscriptLines(transcript(), kind); }
  std::string lastLine() const { return LastLine(transcript()); }

  // Where Win32 put a form's client area when it was shown, from the
  // transcript's "client" line, which follows the window's showing.
  ClientArea client(const std::string& form) const {
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
      for (const std::string& line : lines("client")) {
        if (line.find("\"window\":\"" + form + "\"") == std::string::npos) continue;
        auto field = [&](const std::string& name) {
          size_t at = line.find("\"" + name + "\":");
          return std::stoi(line.substr(at + name.size() + 3));
        };
        return {field("left"), field("top"), field("width"), field("height")};
      }
      std::this_thread::sleep_for(20ms);
    }
    throw std::runtime_error(form + " was never shown");
  }

 private:
  static std::string WindowsSlashes(const std::filesystem::path& path) {
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
  }
  std::filesystem::path transcript() const { return work_.root() / "transcript.jsonl"; }

  // Declared in this order so that the program ends before the prefix, the
  // prefix before the display, and all before their folder goes.
  MachineDir work_;
  std::optional<XDisplay> display_;
  std::optional<WinePrefix> prefix_;
  std::optional<ChildProcess> program_;
  std::optional<WindowDriver> driver_;
};

// The program's icon on the confirmation window, the hourglass over the
// windows while the program works; Y by key preview, a question answered with a letter, OK with Return, the
// mouse on Cancel, a letter (a beep) and Space in the progress window and
// the Space question's default No, the completion notice: each reaches the
// program, in order.
TEST_F(WineGui, AnUninstallRunThroughTheWindowsAndMessageBoxes) {
  start();
  std::string notice = driver().awaitWindow("");
  WindowGeometry noticeAt = display().geometry(notice);
  display().moveMouse(noticeAt.left + noticeAt.width / 2, noticeAt.top + noticeAt.height / 2);
  EXPECT_TRUE(awaitPointer(true)) << "the hourglass over the notice window";
  driver().keepScreenshot(notice, "wine-notice.png");
  std::string confirmation = driver().awaitWindow(kAppTitle);
  driver().keepScreenshot(confirmation, "wine-confirmation.png");
  EXPECT_NE(OutputOf({"xprop", "-id", confirmation, "_NET_WM_ICON"}, {display().environment()}).find("Icon (32 x 32)"),
            std::string::npos)
      << "the program's icon on the confirmation window";
  display().typeInto(confirmation, "y");
  driver().answer(driver().awaitWindow(kAppTitle, {confirmation}), "y");
  driver().answer(driver().awaitWindow(kAppTitle, {confirmation}), "Return");

  std::string progress = driver().awaitWindow(kProgressTitle);
  driver().keepScreenshot(progress, "wine-progress.png");
  ClientArea area = client("RemoveC2");
  display().moveMouse(area.left + 20, area.top + 10);
  EXPECT_TRUE(awaitPointer(true)) << "the hourglass over the progress window while the program works";
  display().clickAt(area.left + 147 + 75 / 2, area.top + 41 + 21 / 2);  // Cancel
  std::string exitQuestion = driver().awaitWindow(kAppTitle);
  driver().keepScreenshot(exitQuestion, "wine-question.png");
  WindowGeometry box = display().geometry(exitQuestion);
  display().moveMouse(box.left + 10, box.top + box.height / 2);
  EXPECT_TRUE(awaitPointer(false)) << "the arrow while a message box waits";
  driver().answer(exitQuestion, "n");
  display().moveMouse(area.left + 20, area.top + 10);
  EXPECT_TRUE(awaitPointer(true)) << "the hourglass again once the work goes on";

  display().typeInto(progress, "x");
  display().typeInto(progress, "space");
  driver().answer(driver().awaitWindow(kAppTitle), "Return");
  driver().answer(driver().awaitWindow(kAppTitle), "Return");

  EXPECT_EQ(driver().awaitEnd(), 0);
  EXPECT_EQ(lines("msgbox"),
            (std::vector<std::string>{
                MsgBoxLine("Remove Pkware files (Pkzip.exe, Pkunzip.exe, etc...) from this directory?", 3, 6),
                MsgBoxLine("Comfirm Removal of Cram-Box.", 1, 1),
                MsgBoxLine("Cram-Box is not properly removed.\nExit Uninstall Cram-Box?", 36, 7),
                MsgBoxLine("Cancel Uninstall?", 292, 7), MsgBoxLine("Cram-Box uninstalled.", 0, 1)}));
  EXPECT_EQ(lines("input"), (std::vector<std::string>{KeyLine("Removec1", 89), ClickLine("RemoveC2", "Command1"),
                                                      KeyLine("RemoveC2", 88), KeyLine("RemoveC2", 32)}));
  EXPECT_EQ(lines("beep").size(), 1u);
  EXPECT_EQ(lastLine(), R"({"ev":"end","outcome":"completed"})");
  // 96 dpi: 15 twips a pixel.
  for (auto [form, width, height] : {std::tuple{"CopyRight", 375, 160}, {"Removec1", 264, 109},
                                      {"RemoveC2", 383, 70}}) {
    ClientArea shown = client(form);
    EXPECT_EQ(shown.width, width) << form;
    EXPECT_EQ(shown.height, height) << form;
  }
}

// The keys the confirmation window leaves to its buttons, and the close of
// its frame: each says No.
TEST_F(WineGui, TheConfirmationWindowsButtonsFocusAndClose) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> inputs;
  };
  const std::vector<Case> cases{
      {{"Tab", "space"}, {KeyLine("Removec1", 9), KeyLine("Removec1", 32)}},  // the focus moves to No
      {{"Escape"}, {KeyLine("Removec1", 27)}},                            // the button with the mark
      // The window manager takes F4 for its close; Alt reaches the program.
      {{"alt+F4"}, {KeyLine("Removec1", 18), CloseLine("Removec1")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    start();
    std::string confirmation = driver().awaitWindow(kAppTitle);
    for (const std::string& key : c.keys) display().typeInto(confirmation, key);
    EXPECT_EQ(driver().awaitEnd(), 0);
    EXPECT_EQ(lines("input"), c.inputs);
    EXPECT_TRUE(lines("msgbox").empty());
    EXPECT_EQ(lastLine(), R"({"ev":"end","outcome":"declined"})");
  }
}

// In a dry run every title bar says so, the message boxes' too.
TEST_F(WineGui, InADryRunTheTitlesSaySo) {
  const std::string marked = "^Uninstall Cram-Box - Dry run$";
  start(true);
  std::string confirmation = driver().awaitWindow(marked);
  display().typeInto(confirmation, "y");
  driver().answer(driver().awaitWindow(marked, {confirmation}), "Escape");  // Cancel to the PKZIP question
  driver().answer(driver().awaitWindow(marked, {confirmation}), "y");       // Yes, go out
  EXPECT_EQ(driver().awaitEnd(), 0);
  EXPECT_EQ(lastLine(), R"({"ev":"end","outcome":"cancelled"})");
}

// Twips become pixels at the resolution Windows reports: 12 twips a pixel
// at 120 dpi.
TEST_F(WineGui, WindowsTakeTheirSizeAtTheDisplaysResolution) {
  prefix().set("HKCU\\Control Panel\\Desktop", "LogPixels", "REG_DWORD", "120");
  start();
  display().typeInto(driver().awaitWindow(kAppTitle), "n");
  EXPECT_EQ(driver().awaitEnd(), 0);
  ClientArea notice = client("CopyRight"), confirmation = client("Removec1");
  EXPECT_EQ(notice.width, 469);
  EXPECT_EQ(notice.height, 200);
  EXPECT_EQ(confirmation.width, 330);
  EXPECT_EQ(confirmation.height, 136);
  EXPECT_EQ(lastLine(), R"({"ev":"end","outcome":"declined"})");
}

}  // namespace
}  // namespace removecb::test
