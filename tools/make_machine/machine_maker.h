// Writes a machine directory with Cram-Box 2.2 installed as its installer
// leaves it: drive C: with Windows and the product, WIN.INI, the descriptor,
// the Program Manager group and the registration database.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace removecb::machine {

enum class WindowsRelease { Windows31, Windows95 };

struct MachineOptions {
  WindowsRelease windows = WindowsRelease::Windows31;
  bool versionLibrary = true;          // false: UserExeVersion present but empty
  std::string installDir = "C:\\CB\\"; // a trailing backslash is added when missing
  bool progmanRunning = true;
  double progmanAckDelay = 0;          // seconds
};

// The date and time of every product file, as the descriptor writes it.
inline constexpr std::string_view kReleaseStamp = "1/16/96 2:22:00 AM";
inline constexpr std::string_view kGroupName = "Cram-Box 2.2";

struct SizedFile {
  std::string_view name;
  std::uint64_t size;
};

// PKWARE's files as the installer puts them in the PKZIP directory.
const std::vector<SizedFile>& PkwareFiles();

// One [Files] entry of the descriptor: a full Windows path and what the file
// must show, a date and time (holding "/") or a size.
struct DescriptorEntry {
  std::string path;
  std::string expectation;
};

// Windows paths of the installed machine, all directories ending in "\".
class MachineLayout {
 public:
  explicit MachineLayout(MachineOptions options);

  const MachineOptions& options() const { return options_; }
  bool windows95() const { return options_.windows == WindowsRelease::Windows95; }
  std::string windowsDir() const { return "C:\\WINDOWS\\"; }
  std::string infDir() const;            // where the descriptor lies
  const std::string& installDir() const { return options_.installDir; }
  std::string pkzipDir() const { return installDir() + "CB-ZIP\\"; }
  std::string winIni() const { return windowsDir() + "WIN.INI"; }
  std::string descriptor() const { return infDir() + "RemoveCb.inf"; }
  std::string progmanIni() const { return windowsDir() + "PROGMAN.INI"; }
  std::string programsFolder() const { return windowsDir() + "Start Menu\\Programs\\"; }
  // The product's group: its .GRP file below 3.95, its folder from 3.95 on.
  std::string group() const;

  std::vector<DescriptorEntry> descriptorFiles() const;
  // Everything the product put on the machine, that a complete uninstall
  // removes: files first, then directories (deepest first).
  std::vector<std::string> productPaths() const;
  // Files and directories of Windows, DOS and other programs that every run
  // must leave.
  std::vector<std::string> keptPaths() const;

 private:
  MachineOptions options_;
};

// The host path of a full Windows path (C:\WINDOWS\WIN.INI) on the
// machine in dir: the drive's folder drive_<letter>, then the names as spelled.
std::filesystem::path HostPath(const std::filesystem::path& dir, std::string_view windowsPath);

// The last-modified time the product files carry: 16 Jan 1996 02:22:00 local.
std::time_t ReleaseTime();

// Writes the machine into dir, which must be missing or empty; throws
// std::runtime_error or std::filesystem::filesystem_error on failure.
void MakeMachine(const std::filesystem::path& dir, const MachineOptions& options = {});

}  // namespace removecb::machine
