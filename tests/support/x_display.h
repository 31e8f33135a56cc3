// A private X display for a test: Xvfb on a display number it picks itself,
// with openbox as the window manager, and the X tools that act on it as a
// user would (xdotool, xwininfo, xprop, ImageMagick's import).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace removecb::test {

struct WindowGeometry {
  int left = 0, top = 0, width = 0, height = 0;  // the client area on the screen
  int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
};

class XDisplay {
 public:
  // Starts the server and the window manager; work files go to workDir.
  explicit XDisplay(const std::filesystem::path& workDir);

  // "DISPLAY=:N" for the programs that are to use it.
  const std::string& environment() const { return environment_; }

  // Visible windows of a process, optionally only those whose name matches
  // the regular expression; in creation order.
  std::vector<std::string> windowsOf(int pid, const std::string& namePattern = {}) const;
  WindowGeometry geometry(const std::string& window) const;
  // What the window manager lets the user do with the window
  // (_NET_WM_ALLOWED_ACTIONS), as atom names.
  std::vector<std::string> allowedActions(const std::string& window) const;

  // Brings the window to the front with the keyboard focus, then types.
  void typeInto(const std::string& window, const std::string& keys) const;
  void clickAt(int x, int y) const;
  // The window with its frame, as a PNG; false when it stayed one colour.
  bool screenshot(const WindowGeometry& where, const std::filesystem::path& png) const;

 private:
  std::string tool(std::vector<std::string> argv) const;

  std::string environment_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> windowManager_;
};

}  // namespace removecb::test
