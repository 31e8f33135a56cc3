// A person at a program's windows on a private X display: waits for them by
// name, types into them, answers message boxes and keeps pictures, all
// within one deadline for the run.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/x_display.h"

namespace removecb::test {

class WindowDriver {
 public:
  // errors: the program's standard error, shown when it ends too soon.
  WindowDriver(XDisplay& display, ChildProcess& program, std::filesystem::path errors,
               std::chrono::seconds limit);

  // The first shown window of the program whose name matches and that is
  // none of those given.
  std::string awaitWindow(const std::string& pattern, const std::vector<std::string>& known = {});
  void awaitGone(const std::string& window);
  // A message box answered from the keyboard.
  void answer(const std::string& box, const std::string& keys);
  // The exit status; throws when the deadline passes first.
  int awaitEnd();
  // REMOVECB_SCREENSHOTS=DIR keeps a picture of the window there.
  void keepScreenshot(const std::string& window, const std::string& name);

  std::string programErrors() const;

 private:
  void checkStillRunning(const std::string& awaited);

  XDisplay& display_;
  ChildProcess& program_;
  std::filesystem::path errors_;
  std::chrono::steady_clock::time_point deadline_;
};

// Window names as xdotool searches them.
inline const std::string kAppTitle = "^Uninstall Cram-Box$";  // the confirmation window and every message box
inline const std::string kProgressTitle = "^Uninstalling Cram-Box$";

// Transcript lines of the user's doings: a message box answered with the
// application title, a key, a click, a close.
std::string MsgBoxLine(const std::string& text, long long style, long long answer);
std::string KeyLine(const std::string& window, long long code);
std::string ClickLine(const std::string& window, const std::string& control);
std::string CloseLine(const std::string& window);

// The lines of a transcript that are events of one kind, in order.
std::vector<std::string> TranscriptLines(const std::filesystem::path& transcript, const std::string& kind);
std::string LastLine(const std::filesystem::path& file);

}  // namespace removecb::test
