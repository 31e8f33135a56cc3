/*
 * Builds and tears down a throwaway Wine prefix for one test. A new temporary folder holds the
 * prefix and the output files of its programs; the prefix is filled from the pristine one or from
 * another test's prefix, and wine calls then run in it through one shared environment list.
 * Construction goes in steps, folder and display first, then files, server and registry setting,
 * and a failure in either constructor's body undoes what was made. Teardown goes the other way:
 * programs, display, folder.
 */
#include "wine/wine_prefix.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace removecb::wine {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The largest folders of a prefix, which nothing the tests run writes into:
// linked to the pristine prefix's files rather than copied.
const char* const kSharedFolders[] = {"system32", "syswow64", "winsxs", "Fonts", "globalization", "resources"};

fs::path FreshDirectory() {
  // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
  std::string pattern = (fs::temp_directory_path() / "removecb-wine-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void Copy(const fs::path& from, const fs::path& to, bool linkFiles) {
  // With -l cp makes hard links, which need both prefixes on one file system; a write in place
  // through such a link would change the pristine file too.
  const std::string how = linkFiles ? "-al" : "-a";
  const std::string command = "cp " + how + " '" + from.string() + "' '" + to.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot copy " + from.string());
}

void CopyPristine(const fs::path& pristine, const fs::path& prefix) {
  // The target folders must exist first, so that cp puts each entry inside them; drive_c and
  // windows are then skipped as entries and only their contents copied.
  fs::create_directories(prefix / "drive_c" / "windows");
  for (const auto& entry : fs::directory_iterator(pristine))
    if (entry.path().filename() != "drive_c") Copy(entry.path(), prefix, false);
  for (const auto& entry : fs::directory_iterator(pristine / "drive_c"))
    if (entry.path().filename() != "windows") Copy(entry.path(), prefix / "drive_c", false);
  for (const auto& entry : fs::directory_iterator(pristine / "drive_c" / "windows")) {
    bool shared = false;
    for (const char* folder : kSharedFolders) shared = shared || entry.path().filename() == folder;
    Copy(entry.path(), prefix / "drive_c" / "windows", shared);
  }
}

std::string VersionName(WindowsVersion version) {
  switch (version) {
    case WindowsVersion::Win31: return "win31";
    case WindowsVersion::Win95: return "win95";
    case WindowsVersion::Default: break;
  }
  // Empty for Default, which tells the constructor to leave the registry as copied.
  return {};
}

}  // namespace

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path WindowsBuild() { return WINDOWS_BUILD_DIR; }
fs::path WindowsProgram(const std::string& name) { return WindowsBuild() / (name + ".exe"); }

WinePrefix::WinePrefix(bool withDisplay, bool withWindowManager)
    : work_(FreshDirectory()), prefix_(work_ / "prefix") {
  try {
    // An X server: Wine's shell answers DDE only where there is one.
    if (withDisplay) display_ = std::make_unique<test::XDisplay>(work_, withWindowManager);
  } catch (...) {
    // The destructor does not run for an object whose first constructor throws, so the folder has
    // to be removed here.
    cleanUp();
    throw;
  }
}

WinePrefix::WinePrefix(WindowsVersion version, bool withDisplay, bool withWindowManager)
    : WinePrefix(withDisplay, withWindowManager) {
  try {
    CopyPristine(PRISTINE_PREFIX, prefix_);
    // Started before the first wine call, so that reg add and later runs share this server.
    startServer();
    const std::string name = VersionName(version);
    if (!name.empty() &&
        run({"reg", "add", "HKCU\\Software\\Wine", "/v", "Version", "/d", name, "/f"}, nullptr, false) != 0)
      throw std::runtime_error("cannot set the Windows version");
  } catch (...) {
    // The delegated constructor has finished by now, so the destructor runs after the rethrow as
    // well; once the folder is gone, its second cleanUp finds nothing to do.
    cleanUp();
    throw;
  }
}

std::unique_ptr<WinePrefix> WinePrefix::CopyOf(const WinePrefix& original, bool withDisplay) {
  std::unique_ptr<WinePrefix> copy(new WinePrefix(withDisplay));
  // The target prefix must not exist yet: cp then creates it under that name, where an existing
  // folder would receive the copy one level down.
  Copy(original.prefix_, copy->prefix_, false);
  return copy;
}

void WinePrefix::startServer() {
  test::ChildProcess server({"wineserver", "-p"}, environment(false));
  // A timeout gives an empty optional, which also differs from 0 and so throws.
  if (server.wait(30s) != 0) throw std::runtime_error("wineserver did not start");
}

WinePrefix::~WinePrefix() { cleanUp(); }

void WinePrefix::cleanUp() {
  // The prefix may not exist if construction failed early. Its programs end before the display
  // they may be using, and before their files are removed.
  if (fs::exists(prefix_)) stopServer();
  display_.reset();
  std::error_code ignored;
  fs::remove_all(work_, ignored);
}

std::string WinePrefix::windowsPath(const fs::path& host) {
  // A relative path is resolved against the current directory first; /tmp/a.reg becomes
  // Z:\tmp\a.reg.
  std::string text = "Z:" + fs::absolute(host).string();
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

// Asking for a display on a prefix made without one gives the empty DISPLAY as well.
std::vector<std::string> WinePrefix::environment(bool withDisplay) const {
  const char* tz = std::getenv("TZ");
  return {"WINEPREFIX=" + prefix_.string(),
          "WINEDEBUG=-all",
          // Desktop entries, .NET and a web engine stay out of it.
          "WINEDLLOVERRIDES=winemenubuilder.exe=d;mscoree=d;mshtml=d",
          "TMPDIR=" + work_.string(),
          "HOME=" + std::string(WINE_HOME),
          "XDG_CONFIG_HOME=" + std::string(WINE_HOME) + "/.config",
          "XDG_DATA_HOME=" + std::string(WINE_HOME) + "/.local/share",
          // UTF-8 names on the disk, and the ANSI code page 1252.
          "LANG=C.UTF-8",
          "LC_ALL=C.UTF-8",
          "TZ=" + std::string(tz ? tz : "UTC"),
          withDisplay && display_ ? display_->environment() : "DISPLAY="};
}

std::vector<std::string> WinePrefix::wine(std::vector<std::string> argv) const {
  argv.insert(argv.begin(), "wine");
  return argv;
}

int WinePrefix::run(const std::vector<std::string>& argv, std::string* output, bool withDisplay) {
  // The file names are fixed, so two runs at once in one prefix would share them.
  const fs::path out = work_ / "run.out";
  test::ChildProcess program(wine(argv), environment(withDisplay), out, work_ / "run.err");
  const std::optional<int> status = program.wait(120s);
  // Read before the timeout check, so the caller has the partial output even when this throws.
  if (output != nullptr) *output = FileText(out);
  if (!status) throw std::runtime_error("wine " + argv.front() + " did not end");
  return *status;
}

std::unique_ptr<test::ChildProcess> WinePrefix::start(const std::vector<std::string>& argv, const fs::path& output) {
  return std::make_unique<test::ChildProcess>(wine(argv), environment(true), output, work_ / "start.err");
}

void WinePrefix::stopServer() {
  test::ChildProcess kill({"wineserver", "-k"}, environment(false));
  kill.wait(30s);
  // Waits until the server has ended, as it writes the registry files on its way out and callers
  // may edit or copy them next. Neither exit status is checked, so a prefix with no server running
  // is accepted.
  test::ChildProcess wait({"wineserver", "-w"}, environment(false));
  wait.wait(30s);
}

std::vector<std::string> WinePrefix::classesKeys(const std::string& key) {
  std::string report;
  if (run({"reg", "query", "HKEY_CLASSES_ROOT\\" + key, "/s"}, &report, false) != 0) return {};
  std::vector<std::string> lines;
  std::istringstream in(report);
  std::string current;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("HKEY_CLASSES_ROOT\\", 0) == 0) {
      current = line.substr(18);
      lines.push_back(current + "|");
    } else if (line.rfind("    ", 0) == 0) {
      // "    NAME    REG_SZ    VALUE"
      const std::size_t type = line.find("    REG_SZ");
      // Values of other types are left out.
      if (type == std::string::npos) continue;
      // For "    (Default)    REG_SZ    abc", type is 13, the name takes the 9 characters from 4,
      // value is 23 and the text starts at 27. A line ending sooner gives an empty value.
      const std::string name = line.substr(4, type - 4);
      const std::size_t value = type + 10;
      lines.push_back(current + "|" + name + "=" + (line.size() > value + 4 ? line.substr(value + 4) : ""));
    }
  }
  return lines;
}

fs::path WinePrefix::programsFolder() const {
  for (const auto& user : fs::directory_iterator(driveC() / "users")) {
    const fs::path programs = user.path() / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs";
    if (user.path().filename() != "Public" && fs::is_directory(programs)) return programs;
  }
  throw std::runtime_error("the prefix has no user's Start Menu");
}

}  // namespace removecb::wine
