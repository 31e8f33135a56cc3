// removecb.exe in its real windows under Wine: an X display with a window
// manager, Cram-Box installed in the prefix, and xdotool in the user's place.
// REMOVECB_SCREENSHOTS=DIR keeps pictures of the windows there.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "host/host_platform.h"
#include "support/scenario.h"
#include "support/window_driver.h"
#include "wine/cram_box_in_prefix.h"
#include "wine/wine_prefix.h"

namespace removecb::wine {
namespace {

namespace fs = std::filesystem;
using machine::WindowsRelease;
using test::KeyLine;
using test::kAppTitle;
using test::kProgressTitle;
using testing::Scenario;
using namespace std::chrono_literals;

struct Size {
  int width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

void PrintTo(const Size& s, std::ostream* out) { *out << s.width << " x " << s.height; }

// A window's client area as the screen shows it: the longest runs of its
// light grey across and down, which no frame of Wine's has; its corner in
// the window's picture.
struct ClientArea {
  int left = 0, top = 0;
  Size size;
};

ClientArea LightGreyArea(const test::Picture& picture) {
  struct Run {
    int start = 0, length = 0;
  };
  auto longest = [](int lines, int length, auto grey) {
    Run best;
    for (int line = 0; line < lines; ++line)
      for (int at = 0, run = 0; at < length; ++at) {
        run = grey(line, at) ? run + 1 : 0;
        if (run > best.length) best = {at - run + 1, run};
      }
    return best;
  };
  auto grey = [&](int x, int y) { return picture.isColour(x, y, 192, 192, 192); };
  Run across = longest(picture.height, picture.width, [&](int y, int x) { return grey(x, y); });
  Run down = longest(picture.width, picture.height, [&](int x, int y) { return grey(x, y); });
  return {across.start, down.start, {across.length, down.length}};
}

class WindowsUnderWine : public ::testing::Test {
 protected:
  WindowsUnderWine() : prefix_(WindowsVersion::Win95, true, true) {
    InstallCramBox(prefix_, machine_, {.userExe = "user_exe_400"});
    putGroupsFolderAside();
  }

  // Wine's shell opens a folder window for the group it made. Come and put
  // aside before the program starts, it takes neither the focus nor a part
  // of the screen from the program's windows; the shell itself is left to
  // answer the program over DDE.
  void putGroupsFolderAside() {
    const std::string pattern = std::string("^") + kGroupName + "$";
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::vector<std::string> shown;
    while ((shown = display().windowsNamed(pattern)).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(50ms);
    if (!shown.empty()) display().moveWindow(shown.front(), 0, 620);  // below the program's windows
  }

  void start(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), WindowsProgram("removecb").string());
    program_ = prefix_.start(arguments, prefix_.work() / "removecb.out");
    driver_.emplace(display(), *program_, prefix_.work() / "start.err", 120s);
  }

  test::WindowDriver& driver() { return *driver_; }
  test::XDisplay& display() { return prefix_.display(); }

  ClientArea clientArea(const std::string& window) {
    return LightGreyArea(display().picture(display().geometry(window)));
  }
  // The notice window is shown only a moment: measured until it is drawn.
  Size drawnNotice(const std::string& window, Size expected) {
    Size seen;
    for (auto deadline = std::chrono::steady_clock::now() + 1s; std::chrono::steady_clock::now() < deadline;) {
      seen = clientArea(window).size;
      if (seen == expected) break;
    }
    return seen;
  }

  // The window under the mouse sets the pointer when the program next
  // handles its messages.
  bool awaitPointer(bool hourglass) {
    for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;) {
      if (display().pointer().hotInTheMiddle() == hourglass) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  void moveMouseOnto(const std::string& window) {
    test::WindowGeometry at = display().geometry(window);
    display().moveMouse(at.left + at.width / 2, at.top + at.height - 4);
  }

  // The machine as the Linux build leaves it with the same answers.
  void runOnLinux(const std::string& answers) {
    machine_.runOn(answers, [&](const MachineConfig& config, WindowSystem& windows, Journal& journal, const auto& run) {
      HostPlatform host(config, windows, journal, {.instantClock = true});
      run(host.platform());
    });
  }

  Scenario machine_{{.windows = WindowsRelease::Windows95}};
  WinePrefix prefix_;

 private:
  std::unique_ptr<test::ChildProcess> program_;
  std::optional<test::WindowDriver> driver_;
};

// Without arguments, as the user starts it: Y, the PKZIP directory's
// question with its letter, OK to the final confirmation; in the progress
// window a click on Cancel and No to going out, Space and the question's
// default No; OK to the backup's name and to the completion. The product is
// gone as the Linux build removes it; on the way, the windows have their
// sizes, the icon and the pointer they should. (Over the notice window the
// hourglass shows only where Wine set it before: no window handles its
// messages while start-up waits.)
TEST_F(WindowsUnderWine, WithoutArgumentsAnUninstallGoesThroughTheWindowsToTheEnd) {
  start();
  std::string notice = driver().awaitWindow("");
  EXPECT_EQ(drawnNotice(notice, {375, 160}), (Size{375, 160}));  // 96 dpi: 15 twips a pixel
  driver().keepScreenshot(notice, "wine-notice.png");

  std::string confirmation = driver().awaitWindow(kAppTitle);
  EXPECT_EQ(clientArea(confirmation).size, (Size{264, 109}));
  EXPECT_NE(test::OutputOf({"xprop", "-id", confirmation, "_NET_WM_ICON"}, {display().environment()})
                .find("Icon (32 x 32)"),
            std::string::npos)
      << "the program's icon on the confirmation window";
  driver().keepScreenshot(confirmation, "wine-confirmation.png");
  display().typeInto(confirmation, "y");
  driver().answer(driver().awaitWindow(kAppTitle, {confirmation}), "y");       // the PKZIP directory's files
  driver().answer(driver().awaitWindow(kAppTitle, {confirmation}), "Return");  // OK to the final confirmation

  std::string progress = driver().awaitWindow(kProgressTitle);
  ClientArea area = clientArea(progress);
  EXPECT_EQ(area.size, (Size{383, 70}));
  driver().keepScreenshot(progress, "wine-progress.png");
  moveMouseOnto(progress);
  EXPECT_TRUE(awaitPointer(true)) << "the hourglass over the progress window while the program works";
  test::WindowGeometry at = display().geometry(progress);
  display().clickAt(at.left + area.left + 147 + 75 / 2, at.top + area.top + 41 + 21 / 2);  // Cancel
  std::string exitQuestion = driver().awaitWindow(kAppTitle);
  driver().keepScreenshot(exitQuestion, "wine-question.png");
  moveMouseOnto(exitQuestion);
  EXPECT_TRUE(awaitPointer(false)) << "the arrow while a message box waits";
  driver().answer(exitQuestion, "n");
  display().typeInto(progress, "space");
  driver().answer(driver().awaitWindow(kAppTitle), "Return");  // No is the default
  driver().answer(driver().awaitWindow(kAppTitle), "Return");  // the backup's name
  driver().answer(driver().awaitWindow(kAppTitle), "Return");  // completed
  EXPECT_EQ(driver().awaitEnd(), 0);

  runOnLinux(testing::kAllYes);
  const machine::MachineLayout& layout = machine_.layout();
  EXPECT_EQ(FileText(PrefixPath(prefix_, "C:\\windows\\win.ini")), machine_.read(layout.winIni()));
  EXPECT_EQ(FileText(PrefixPath(prefix_, "C:\\windows\\wininiCb.001")), machine_.read("C:\\WINDOWS\\wininiCb.001"));
  EXPECT_FALSE(fs::exists(PrefixPath(prefix_, layout.installDir())));
  EXPECT_FALSE(fs::exists(GroupFolder(prefix_)));
  EXPECT_TRUE(prefix_.classesKeys("Cram-Box_auto_file").empty());
}

// The keys the confirmation window leaves to its buttons, and the close of
// its frame: each says No, and nothing is removed.
TEST_F(WindowsUnderWine, TheConfirmationWindowsButtonsFocusAndCloseSayNo) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> inputs;
  };
  const std::vector<Case> cases{
      {{"Tab", "space"}, {KeyLine("Removec1", 9), KeyLine("Removec1", 32)}},  // the focus moves to No
      {{"Escape"}, {KeyLine("Removec1", 27)}},                                // the button with the mark
      // The window manager takes F4 for its close; Alt reaches the program.
      {{"alt+F4"}, {KeyLine("Removec1", 18), test::CloseLine("Removec1")}},
  };
  const std::string winIni = FileText(PrefixPath(prefix_, "C:\\windows\\win.ini"));
  const fs::path transcript = prefix_.work() / "transcript.jsonl";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    start({"--transcript", WinePrefix::windowsPath(transcript)});
    std::string confirmation = driver().awaitWindow(kAppTitle);
    for (const std::string& key : c.keys) display().typeInto(confirmation, key);
    EXPECT_EQ(driver().awaitEnd(), ExitStatus(Outcome::Declined));
    EXPECT_EQ(test::TranscriptLines(transcript, "input"), c.inputs);
    EXPECT_TRUE(test::TranscriptLines(transcript, "msgbox").empty());
  }
  EXPECT_EQ(FileText(PrefixPath(prefix_, "C:\\windows\\win.ini")), winIni);
  EXPECT_TRUE(fs::exists(PrefixPath(prefix_, machine_.layout().installDir())));
}

// In a dry run every title bar says so, the message boxes' too.
TEST_F(WindowsUnderWine, InADryRunTheTitlesSaySo) {
  const std::string marked = "^Uninstall Cram-Box - Dry run$";
  start({"--dry-run"});
  std::string confirmation = driver().awaitWindow(marked);
  display().typeInto(confirmation, "y");
  driver().answer(driver().awaitWindow(marked, {confirmation}), "Escape");  // Cancel to the PKZIP question
  driver().answer(driver().awaitWindow(marked, {confirmation}), "y");       // Yes, go out
  EXPECT_EQ(driver().awaitEnd(), ExitStatus(Outcome::Cancelled));
}

// Twips become pixels at the resolution Windows reports: 12 twips a pixel
// at 120 dpi.
TEST_F(WindowsUnderWine, WindowsTakeTheirSizeAtTheDisplaysResolution) {
  ASSERT_EQ(prefix_.run({"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                         "120", "/f"},
                        nullptr, false),
            0);
  start();
  std::string notice = driver().awaitWindow("");
  EXPECT_EQ(drawnNotice(notice, {469, 200}), (Size{469, 200}));
  std::string confirmation = driver().awaitWindow(kAppTitle);
  EXPECT_EQ(clientArea(confirmation).size, (Size{330, 136}));
  display().typeInto(confirmation, "n");
  EXPECT_EQ(driver().awaitEnd(), ExitStatus(Outcome::Declined));
}

}  // namespace
}  // namespace removecb::wine
