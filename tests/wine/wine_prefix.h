// A Wine prefix of a test's own: a copy of the pristine prefix that the test
// command made once, the Windows version a test asks for, its own
// wineserver, and (when asked for) its own X display.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/x_display.h"

namespace removecb::wine {

enum class WindowsVersion { Default, Win31, Win95 };

// What the build made for the tests under Wine.
std::filesystem::path WindowsBuild();  // the folder of removecb.exe and the helpers
std::filesystem::path WindowsProgram(const std::string& name);  // name.exe there

// A file's bytes; empty when it cannot be read.
std::string FileText(const std::filesystem::path& path);

class WinePrefix {
 public:
  // A window manager on the display gives the focus as a desktop does, for
  // the tests that act on the windows.
  WinePrefix(WindowsVersion version, bool withDisplay, bool withWindowManager = false);
  // A copy of another prefix whose server has ended (cp -a: times and
  // extended attributes kept), with no server of its own until one is
  // started or a wine call starts one.
  static std::unique_ptr<WinePrefix> CopyOf(const WinePrefix& original, bool withDisplay);
  ~WinePrefix();
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  const std::filesystem::path& work() const { return work_; }  // scratch files beside the prefix
  const std::filesystem::path& dir() const { return prefix_; }
  std::filesystem::path driveC() const { return prefix_ / "drive_c"; }
  test::XDisplay& display() { return *display_; }  // with a display only
  // The Windows path (Z:\...) of a host path.
  static std::string windowsPath(const std::filesystem::path& host);

  // Runs a Windows program (a host path, or a name Wine finds) with wine to
  // its end; its exit status. Its output goes to output when given. Without
  // a display it runs as a program without an X server does.
  int run(const std::vector<std::string>& argv, std::string* output = nullptr, bool withDisplay = true);
  // Starts one that goes on running; output goes to the file given.
  std::unique_ptr<test::ChildProcess> start(const std::vector<std::string>& argv, const std::filesystem::path& output);
  // A wineserver that stays until stopServer: each wine call then starts in a moment.
  void startServer();
  // Ends every program of the prefix and its wineserver.
  void stopServer();
  // The environment of the prefix's programs ("NAME=value"), with the X
  // display or with none.
  std::vector<std::string> environment(bool withDisplay) const;

  // The keys below HKEY_CLASSES_ROOT\key as "key|name=value" lines, values
  // named "(Default)"; empty when the key is missing.
  std::vector<std::string> classesKeys(const std::string& key);
  // The user's Start Menu programs folder, where Wine keeps the groups.
  std::filesystem::path programsFolder() const;

 private:
  explicit WinePrefix(bool withDisplay, bool withWindowManager = false);
  // Ends the prefix's programs and removes everything the prefix made.
  void cleanUp();
  std::vector<std::string> wine(std::vector<std::string> argv) const;

  std::filesystem::path work_, prefix_;
  std::unique_ptr<test::XDisplay> display_;
};

}  // namespace removecb::wine
