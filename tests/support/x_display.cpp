/*
 * Starts a private X server and, if wanted, a window manager, then looks at and acts on the screen
 * mostly by running command-line X tools and parsing what they print. The constructor must learn
 * the display number first, since environment_ is built from it and handed to each tool. Window
 * ids travel as the text the tools print. A WindowGeometry from geometry() is what picture() and
 * screenshot() turn into a crop of the root window.
 */
#include "support/x_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace removecb::test {

namespace {

using namespace std::chrono_literals;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after "label" in xwininfo's report.
int Field(const std::string& report, const std::string& label) {
  // The number is read from just after the label; stoi skips the blanks and stops at the line's
  // end, so "Width: 640" gives 640.
  size_t at = report.find(label);
  if (at == std::string::npos) throw std::runtime_error("xwininfo gave no " + label + ":\n" + report);
  return std::stoi(report.substr(at + label.size()));
}

// Tests the condition before the clock, so one that already holds costs no sleep. After 30 s
// without success it throws what.
template <typename Done>
void AwaitOrThrow(Done done, const std::string& what) {
  for (auto deadline = std::chrono::steady_clock::now() + 30s; !done();) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error(what);
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace

XDisplay::XDisplay(const std::filesystem::path& workDir, bool withWindowManager) {
  // -displayfd: the server takes the first free display and tells its number
  // once it accepts connections, so parallel tests never collide.
  std::filesystem::path numberFile = workDir / "xvfb.display";
  // Descriptor 1 is the server's standard output, which goes to numberFile; that is where the
  // display number is read from below.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-dpi", "96",
                               "-nolisten", "tcp"},
      std::vector<std::string>{}, numberFile, workDir / "xvfb.log");
  // The newline shows that the number is complete; without it a half-written number could be
  // taken. A server that has died ends the wait at once, and the check below then reports its log.
  AwaitOrThrow([&] { return FileText(numberFile).find('\n') != std::string::npos || !server_->running(); },
               "Xvfb did not start");
  std::string number = FileText(numberFile);
  if (number.find('\n') == std::string::npos)
    throw std::runtime_error("Xvfb failed:\n" + FileText(workDir / "xvfb.log"));
  environment_ = "DISPLAY=:" + number.substr(0, number.find('\n'));
  if (!withWindowManager) return;

  // Declared after server_ and so destroyed before it: the window manager goes while its display
  // is still there.
  windowManager_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox"},
                                                  std::vector<std::string>{environment_}, "/dev/null",
                                                  workDir / "openbox.log");
  try {
    AwaitOrThrow(
        [&] {
          // The window manager sets this property on the root window when it takes over. Windows
          // mapped earlier might get no frame, and windowactivate needs its support.
          return tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
        },
        "openbox did not start");
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(std::string(failure.what()) + " on " + environment_ + ":\n" +
                             FileText(workDir / "openbox.log"));
  }
}

// Works only once environment_ is set, so the constructor calls it no earlier than for the window
// manager.
std::string XDisplay::tool(std::vector<std::string> argv) const { return OutputOf(argv, {environment_}); }

namespace {
// Blank lines are dropped, so a tool that prints nothing gives an empty list and not one empty id.
std::vector<std::string> Lines(const std::string& text) {
  std::istringstream lines(text);
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}
}  // namespace

std::vector<std::string> XDisplay::windowsNamed(const std::string& namePattern) const {
  return Lines(tool({"xdotool", "search", "--onlyvisible", "--name", namePattern}));
}

std::vector<std::string> XDisplay::windowsOf(int pid, const std::string& namePattern) const {
  // With --all a window must match both the pid and the name. By default xdotool accepts either,
  // which would bring in other programs' windows of the same name.
  std::vector<std::string> argv{"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid)};
  if (!namePattern.empty()) argv.insert(argv.end(), {"--name", namePattern});
  return Lines(tool(argv));
}

WindowGeometry XDisplay::geometry(const std::string& window) const {
  std::string report = tool({"xwininfo", "-id", window});
  WindowGeometry g{.left = Field(report, "Absolute upper-left X:"),
                   .top = Field(report, "Absolute upper-left Y:"),
                   .width = Field(report, "Width:"),
                   .height = Field(report, "Height:")};
  // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"; absent without a frame.
  std::string extents = tool({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
  size_t at = extents.find('=');
  // Without a frame there is no "=" and the extents stay 0. "= 1, 1, 20, 5" gives left 1, right 1,
  // top 20 and bottom 5, with comma taking up the separators.
  if (at != std::string::npos) {
    char comma;
    std::istringstream(extents.substr(at + 1)) >> g.frameLeft >> comma >> g.frameRight >> comma >>
        g.frameTop >> comma >> g.frameBottom;
  }
  return g;
}

std::vector<std::string> XDisplay::allowedActions(const std::string& window) const {
  // "_NET_WM_ALLOWED_ACTIONS(ATOM) = _NET_WM_ACTION_MOVE, _NET_WM_ACTION_CLOSE"
  std::string report = tool({"xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"});
  std::vector<std::string> actions;
  size_t at = report.find('=');
  if (at == std::string::npos) return actions;
  std::istringstream names(report.substr(at + 1));
  for (std::string name; names >> name;) {
    if (name.ends_with(',')) name.pop_back();
    actions.push_back(name);
  }
  return actions;
}

void XDisplay::typeInto(const std::string& window, const std::string& keys) const {
  // Must come first and wait for the activation: the key command below names no window, so its
  // keys go to whichever has the focus. It takes key names such as Return, not running text.
  tool({"xdotool", "windowactivate", "--sync", window});
  tool({"xdotool", "key", keys});
}

void XDisplay::clickAt(int x, int y) const {
  // The click follows in the same command, after --sync has waited for the pointer to move.
  tool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

void XDisplay::moveMouse(int x, int y) const {
  tool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void XDisplay::moveWindow(const std::string& window, int x, int y) const {
  tool({"xdotool", "windowmove", "--sync", window, std::to_string(x), std::to_string(y)});
}

PointerShape XDisplay::pointer() const {
  // XOpenDisplay wants the bare name, so "DISPLAY=:99" is cut to ":99".
  Display* display = XOpenDisplay(environment_.substr(environment_.find('=') + 1).c_str());
  if (display == nullptr) throw std::runtime_error("cannot open " + environment_);
  // Stays all zero if the server gives no image, and hotInTheMiddle() is then false.
  PointerShape shape;
  if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
    shape = {image->width, image->height, image->xhot, image->yhot};
    XFree(image);
  }
  XCloseDisplay(display);
  return shape;
}

namespace {
// The client area grown by its frame, as WIDTHxHEIGHT+X+Y. A 640x480 client at 100,80 with extents
// 1, 1, 20, 5 gives "642x505+99+60".
std::string CropOf(const WindowGeometry& g) {
  return std::to_string(g.frameLeft + g.width + g.frameRight) + "x" +
         std::to_string(g.frameTop + g.height + g.frameBottom) + "+" + std::to_string(g.left - g.frameLeft) + "+" +
         std::to_string(g.top - g.frameTop);
}
}  // namespace

bool Picture::isColour(int x, int y, unsigned char r, unsigned char g, unsigned char b) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  // Pixels lie row by row, three bytes each: in a picture 642 wide, pixel (2,1) starts at (642 +
  // 2) * 3 = 1932.
  size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  // The size check covers output shorter than the rectangle. The casts matter where char is
  // signed, as a byte of 255 would otherwise compare as -1.
  return at + 2 < rgb.size() && static_cast<unsigned char>(rgb[at]) == r &&
         static_cast<unsigned char>(rgb[at + 1]) == g && static_cast<unsigned char>(rgb[at + 2]) == b;
}

Picture XDisplay::picture(const WindowGeometry& g) const {
  // The same sums as in CropOf; isColour finds its rows by this width, so the two must agree.
  Picture shown{g.frameLeft + g.width + g.frameRight, g.frameTop + g.height + g.frameBottom, {}};
  shown.rgb = tool({"import", "-window", "root", "-crop", CropOf(g), "+repage", "-depth", "8", "rgb:-"});
  return shown;
}

bool XDisplay::screenshot(const WindowGeometry& g, const std::filesystem::path& png) const {
  std::string crop = CropOf(g);
  // A window just mapped may not have been drawn yet.
  for (auto deadline = std::chrono::steady_clock::now() + 1s; std::chrono::steady_clock::now() < deadline;) {
    tool({"import", "-window", "root", "-crop", crop, "+repage", png.string()});
    // %k is the number of different colours, and 1 means that nothing is drawn yet. The attempts
    // go on for about a second; on false the last blank picture is still in png.
    if (tool({"convert", png.string(), "-format", "%k", "info:"}) != "1") return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

}  // namespace removecb::test
