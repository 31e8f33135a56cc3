/*
 * Shows a notice, then decides whether the run may go ahead: it takes up an interrupted run if the
 * user agrees, or finds the directories and versions and shows the confirmation window. StartUp
 * fills program.state in a fixed order, since the descriptor can be read only once WinDir and
 * InfDir are known. Refuse handles a product that cannot be removed and StartUpFailed a raised
 * error; both end the program by exception, so the checks after them need no else.
 */
#include "flow/startup.h"

#include <cmath>
#include <cstdio>

#include "common/ansi.h"
#include "flow/program.h"
#include "flow/readers.h"
#include "flow/resume.h"
#include "platform/run_notes.h"
#include "support/rest.h"

namespace removecb {

namespace {

constexpr double kNoticeSeconds = 1.25;

// Holds the notice window for its time: no window event is processed.
void WaitWithoutEvents(Program& program, double seconds) {
  Clock& clock = program.os.clock;
  double t0 = clock.secondsSinceMidnight();
  for (;;) {
    double t1 = clock.secondsSinceMidnight();
    // The clock restarts at midnight, so a reading below t0 ends the wait. From 86399.5 the target
    // would be 86400.75, which no reading reaches.
    if (t1 > t0 + seconds || t1 < t0) break;
    RestBeforeNextReading(clock, t0 + seconds - t1);
  }
  program.os.journal.record(PauseEvent(seconds, false, false));
}

// The reason is for people: the log and the console say it beside the
// message.
[[noreturn]] void Refuse(Program& program, std::string_view text, const std::string& reason) {
  program.os.journal.record(TextNote(notes::kRefusal, "reason", reason));
  program.pointer(Pointer::Default);
  program.message(text);
  EndProgram(program, Outcome::Refused, std::string(text) + " " + reason);
}

// The one failure exit of start-up for errors raised by its steps.
[[noreturn]] void StartUpFailed(Program& program) {
  program.pointer(Pointer::Default);
  program.os.windows.processEvents();
  program.message("Uninstall Failed!\nPlease retry later.", kMbOk | kMbIconExclamation);
  program.err.clear();
  program.pointer(Pointer::Default);
  EndProgram(program, Outcome::Failed);
}

// The minor number counts as hundredths: 3 and 10 give "3.10", 3 and 5 give "3.05".
std::string TwoDecimals(int major, int minor) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", major + minor / 100.0);
  return text;
}

}  // namespace

std::string AddBackslash(std::string_view path) {
  std::string out(path);
  // An empty path becomes a lone backslash.
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

void CenterForm(Program& program, Form& form) {
  ScreenSize screen = program.os.windows.screenSize();
  // The form's middle lies at 42.5% of the screen height, a little above centre: height 600 with a
  // form of 200 gives 255 - 100 = 155. A form taller than 85% of the screen gets a negative top.
  form.top = static_cast<int>(std::nearbyint(screen.height * 0.85 / 2 - form.def().clientHeight / 2.0));
  form.left = static_cast<int>(std::nearbyint(screen.width / 2.0 - form.def().clientWidth / 2.0));
}

std::string GetWinVer(Program& program, VersionSource source) {
  program.pointer(Pointer::Hourglass);
  program.err.clear();
  std::string result;
  if (source == VersionSource::VersionResource) {
    std::string buffer(256, ' ');
    program.err.keep(program.os.version.fileVersionInfo("user.exe", 0, 256, buffer));
    size_t found = buffer.find("FileVersion");
    size_t p = found == std::string::npos ? 0 : found + 1;  // 1-based, 0 for none
    // Steps over the 11 letters of "FileVersion" and one character after them: found at 100, p is
    // 101 and the four characters start at 112.
    size_t start = p + 11;                                  // 0-based index of position p + 12
    if (start < buffer.size()) result = buffer.substr(start, 4);
    // A failed query replaces whatever was cut out above. The low word has the major number in its
    // low byte: 0x0A03 gives "3.10".
    if (program.err.any()) {
      std::uint32_t w = program.os.kernel.versionWord() & 0xFFFF;
      result = TwoDecimals(static_cast<int>(w % 256), static_cast<int>(w / 256));
    }
  } else {
    // In the high word the bytes are the other way round, major number first: 0x0616 gives "6.22".
    std::uint32_t h = program.os.kernel.versionWord() >> 16;
    result = TwoDecimals(static_cast<int>(h / 256), static_cast<int>(h % 256));
  }
  program.pointer(Pointer::Default);
  // A failed resource query is still shown to the user although the version word supplied a
  // result, and the error is left pending.
  if (program.err.any()) program.message(program.err.text());
  return result;
}

void StartUp(Program& program) {
  Platform& os = program.os;
  ProgramState& s = program.state;

  program.pointer(Pointer::Hourglass);
  os.windows.processEvents();

  program.forms.load(program.notice);
  CenterForm(program, program.notice);
  program.forms.show(program.notice);
  program.forms.repaint(program.notice);
  WaitWithoutEvents(program, kNoticeSeconds);
  program.forms.hide(program.notice);
  program.forms.unload(program.notice);

  CenterForm(program, program.confirmation);

  // An interrupted run knows what this one would find: the product may be
  // gone from WIN.INI already.
  std::optional<RunRecord> unfinished;
  if (Err e = ReadUnfinishedRun(program, unfinished)) {
    program.err.raise(e);
    StartUpFailed(program);
  }
  if (unfinished) {
    OfferToFinish(program, *unfinished);
    // Restore has already filled the state, so the checks below are skipped and the confirmation
    // window is not shown; RunProgram goes on from the flag.
    return;
  }

  std::string buffer(255, '\0');
  unsigned n = os.kernel.windowsDirectory(buffer, 255);
  // The returned length can exceed the buffer when the path does not fit, hence the limit.
  s.WinDir = AddBackslash(ToAnsiLower(buffer.substr(0, std::min<size_t>(n, buffer.size()))));

  const std::string installed = ReadWinIniValue(program, kWinIniSection, "Version");
  if (installed != kProductVersion)
    Refuse(program, "Unable to uninstall Cram-Box.",
           installed.empty() ? "Cram-Box is not installed: WIN.INI has no Version= in a [Cram-Box] section."
                             : "WIN.INI's [Cram-Box] section names version " + installed +
                                   ", and this uninstaller removes version " + kProductVersion + ".");

  s.WinVersion = GetWinVer(program, VersionSource::VersionResource);
  program.os.journal.record(TextNote(notes::kWindows, "version", s.WinVersion));
  // Must be set before the ReadDescriptor call below, which builds the descriptor's path from it.
  s.InfDir = VersionAbove(s.WinVersion, "3.95") ? s.WinDir + "INF\\" : s.WinDir;

  std::string c = ReadWinIniValue(program, kWinIniSection, "CBPath");
  std::string d = ReadDescriptor(program, "Paths", "DestPath");
  // A lone backslash counts as missing too. WIN.INI has precedence, and the descriptor's DestPath
  // steps in only when it gives no directory.
  bool cMissing = c.empty() || c == "\\";
  if (cMissing && d.empty())
    Refuse(program, "Unable to uninstall Cram-Box",
           "Neither WIN.INI (CBPath=) nor the descriptor " + s.InfDir + kDescriptorName +
               " (DestPath=) names the installation directory.");
  if (cMissing) c = d;
  s.InstallPath = AddBackslash(c);

  std::string found;
  // A failed search ends as an error; a search that works but finds nothing is a refusal, tested
  // next.
  if (Err e = os.files.find(s.WinDir + "win.ini", kMaskFiles, found)) {
    program.err.raise(e);
    StartUpFailed(program);
  }
  if (found.empty()) Refuse(program, "Unable to uninstall Cram-Box.", "There is no " + s.WinDir + "win.ini.");

  program.pointer(Pointer::Default);
  // Shown last, so that the user cannot answer Yes before all checks have passed.
  program.forms.show(program.confirmation);
}

}  // namespace removecb
