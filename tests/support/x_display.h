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

// The mouse pointer's picture: an arrow points with its tip at the top
// left, an hourglass's hot spot is its middle.
struct PointerShape {
  int width = 0, height = 0, hotX = 0, hotY = 0;
  bool hotInTheMiddle() const { return hotX > width / 4 && hotY > height / 4; }
};

// What the screen shows in a rectangle, 8-bit red, green and blue.
struct Picture {
  int width = 0, height = 0;
  std::string rgb;
  bool isColour(int x, int y, unsigned char r, unsigned char g, unsigned char b) const;
};

class XDisplay {
 public:
  // Starts the server and, unless a test needs none, the window manager;
  // work files go to workDir.
  explicit XDisplay(const std::filesystem::path& workDir, bool withWindowManager = true);

  // "DISPLAY=:N" for the programs that are to use it.
  const std::string& environment() const { return environment_; }

  // Visible windows of a process, optionally only those whose name matches
  // the regular expression; in creation order.
  std::vector<std::string> windowsOf(int pid, const std::string& namePattern = {}) const;
  // Visible windows of any process whose name matches.
  std::vector<std::string> windowsNamed(const std::string& namePattern) const;
  WindowGeometry geometry(const std::string& window) const;
  // What the window manager lets the user do with the window
  // (_NET_WM_ALLOWED_ACTIONS), as atom names.
  std::vector<std::string> allowedActions(const std::string& window) const;

  // Brings the window to the front with the keyboard focus, then types.
  void typeInto(const std::string& window, const std::string& keys) const;
  void clickAt(int x, int y) const;
  void moveMouse(int x, int y) const;
  void moveWindow(const std::string& window, int x, int y) const;
  PointerShape pointer() const;
  // The window with its frame.
  Picture picture(const WindowGeometry& where) const;
  // The window with its frame, as a PNG; false when it stayed one colour.
  bool screenshot(const WindowGeometry& where, const std::filesystem::path& png) const;

 private:
  std::string tool(std::vector<std::string> argv) const;

  std::string environment_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> windowManager_;
};

}  // namespace removecb::test
