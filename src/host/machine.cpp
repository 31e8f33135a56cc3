/*
 * Builds a MachineConfig from a directory. A Wine prefix fills it first, then the settings of
 * machine.ini are laid over that, or over the defaults. The order counts: a directory must lie on
 * a drive already loaded, and the temporary folder is derived from the Windows directory. The
 * first fault ends the load with its reason in problem, to which LoadMachine adds the path; config
 * may then be filled in part.
 */
#include "host/machine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "common/ansi.h"
#include "host/drive_folder.h"
#include "host/machine_ini.h"
#include "host/regular_file.h"
#include "host/wine_prefix.h"
#include "platform/windows_path.h"

namespace removecb {

namespace fs = std::filesystem;

namespace {

using Section = std::map<std::string, IniValue>;

// The settings each section knows, in upper case.
const std::map<std::string, std::set<std::string>> kKnownKeys = {
    {"WINDOWS", {"DIRECTORY", "VERSION", "USEREXEVERSION", "DOSVERSION", "TEMP"}},
    {"DRIVES", {}},
    {"PROGRAMMANAGER", {"RUNNING", "ACKDELAY"}},
};

// Where a setting came from; nothing for a default.
std::string Where(const IniValue& value) {
  return value.line ? "line " + std::to_string(value.line) + ": " : std::string();
}

// Unlike std::isdigit, this takes any char value, a negative one included.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Major, a point and two minor digits: 3.10, 3.95, 6.22.
bool IsVersionText(const std::string& text) {
  // 6.22 has its point at 1 and a size of 4, as required; 10.0 has its point at 2 and would need a
  // size of 5. A second point fails the digit test below.
  size_t point = text.find('.');
  if (point == std::string::npos || point == 0 || point > 2 || text.size() != point + 3) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != point && !IsDigit(text[i])) return false;
  return true;
}

// Null when the section or the setting is missing, which callers take as leave the value as it is.
// The result points into ini and lives no longer than it. Names are compared exactly, so they must
// be in upper case.
const IniValue* Lookup(const IniSections& ini, const std::string& section, const std::string& key) {
  auto s = ini.find(section);
  if (s == ini.end()) return nullptr;
  auto k = s->second.find(key);
  return k == s->second.end() ? nullptr : &k->second;
}

bool CheckKnown(const IniSections& ini, std::string& problem) {
  for (const auto& [section, keys] : ini) {
    auto known = kKnownKeys.find(section);
    if (known == kKnownKeys.end()) {
      problem = "unknown section [" + section + "]";
      return false;
    }
    // The keys of this section are drive letters, which LoadDrives checks itself.
    if (section == "DRIVES") continue;
    for (const auto& [key, value] : keys) {
      if (!known->second.count(key)) {
        problem = Where(value) + "unknown setting " + key + " in [" + section + "]";
        return false;
      }
    }
  }
  return true;
}

// An empty reason means that the folder can be used; otherwise the reason completes the sentence
// put into problem.
bool CheckDriveFolder(const fs::path& root, const IniValue& value, fs::path& folder, std::string& problem) {
  const std::string why = DriveFolderProblem(root, value.text, folder);
  if (why.empty()) return true;
  problem = Where(value) + "drive folder \"" + value.text + "\" " + why;
  return false;
}

bool LoadDrives(const fs::path& root, const IniSections& ini, MachineConfig& config, std::string& problem) {
  auto drives = ini.find("DRIVES");
  if (drives == ini.end() && !config.drives.empty()) return true;  // a Wine prefix's own
  if (drives == ini.end()) {
    fs::path folder;
    if (!CheckDriveFolder(root, IniValue{"drive_c", 0}, folder, problem)) return false;
    config.drives['C'] = folder;
    return true;
  }
  // Drives that a prefix brought along stay unless their letter is given again here, in which case
  // the new folder replaces the old.
  for (const auto& [letter, value] : drives->second) {
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') {
      problem = Where(value) + "\"" + letter + "\" is not a drive letter A to Z";
      return false;
    }
    fs::path folder;
    if (!CheckDriveFolder(root, value, folder, problem)) return false;
    config.drives[letter[0]] = folder;
  }
  // A C: from the prefix counts as well. Without one, a [Drives] section that leaves C: out fails,
  // even an empty one: the default folder serves only when the section is missing.
  if (!config.drives.count('C')) {
    problem = "[Drives] does not map drive C:";
    return false;
  }
  return true;
}

// A full Windows directory on a mapped drive, kept without a trailing
// backslash (except for a drive's root), as windowsDirectory reports it.
bool LoadDirectory(const IniValue* value, const MachineConfig& config, std::string& directory,
                   std::string& problem) {
  // No setting leaves directory as the caller had it, be it a default or a prefix's value.
  if (!value) return true;
  std::string text = value->text;
  WindowsPath path;
  // The size test comes first because the others read the second and third character. C:WINDOWS is
  // refused: it depends on the drive's current directory.
  bool full = text.size() >= 3 && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
  if (!full || ParseWindowsPath(text, path)) {
    problem = Where(*value) + "\"" + text + "\" is not a full Windows path such as C:\\WINDOWS";
    return false;
  }
  if (!config.drives.count(path.drive)) {
    problem = Where(*value) + "\"" + text + "\" is on a drive that [Drives] does not map";
    return false;
  }
  if (text.size() > 3 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  directory = text;
  return true;
}

bool LoadVersions(const IniSections& ini, MachineConfig& config, std::string& problem) {
  for (auto [key, target] : {std::pair{"VERSION", &config.version}, std::pair{"DOSVERSION", &config.dosVersion}}) {
    const IniValue* value = Lookup(ini, "WINDOWS", key);
    if (!value) continue;
    if (!IsVersionText(value->text)) {
      problem = Where(*value) + "\"" + value->text + "\" is not a version such as 3.10";
      return false;
    }
    *target = value->text;
  }
  // Set before USEREXEVERSION is looked up, so that an explicit setting wins. Version 3.95 gives
  // 4.00; 3.10 stays 3.10.
  config.userExeVersion = config.version == "3.95" ? "4.00" : config.version;
  if (const IniValue* value = Lookup(ini, "WINDOWS", "USEREXEVERSION")) {
    // Any value given here turns off reading from the files, and an empty one makes the version
    // library missing.
    config.userExeVersion = value->text;
    config.versionLibrary = !value->text.empty();
    config.userExeFromFiles = false;
  }
  return true;
}

bool LoadProgramManager(const IniSections& ini, MachineConfig& config, std::string& problem) {
  if (const IniValue* value = Lookup(ini, "PROGRAMMANAGER", "RUNNING")) {
    std::string word = ToAnsiLower(value->text);
    if (word == "yes" || word == "true" || word == "1") config.progmanRunning = true;
    else if (word == "no" || word == "false" || word == "0") config.progmanRunning = false;
    else {
      problem = Where(*value) + "Running must be yes or no, not \"" + value->text + "\"";
      return false;
    }
  }
  if (const IniValue* value = Lookup(ini, "PROGRAMMANAGER", "ACKDELAY")) {
    const char* text = value->text.c_str();
    char* end = nullptr;
    double seconds = std::strtod(text, &end);
    // Text after the number, as in 2.5s, leaves end short of the NUL. Empty text needs its own
    // test, since end then stands on the NUL at once. isfinite refuses inf and nan, and also
    // 1e999, which overflows to infinity.
    if (value->text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0) {
      problem = Where(*value) + "AckDelay must be a number of seconds, not \"" + value->text + "\"";
      return false;
    }
    config.progmanAckDelay = seconds;
  }
  return true;
}

bool ReadMachineIni(const fs::path& file, std::string& text, std::string& problem) {
  switch (ReadRegularFile(file, text)) {
    case RegularFileRead::Read:
    // A missing file is no failure: the machine then runs on the defaults or on what the prefix
    // gave.
    case RegularFileRead::Missing:
      return true;
    case RegularFileRead::NotRegular:
      // A link is never followed: what it points to is none of the machine's.
      problem = "is not a regular file";
      return false;
    case RegularFileRead::Failed:
      break;
  }
  problem = std::string("cannot be read: ") + std::strerror(errno);
  return false;
}

bool ApplySettings(const fs::path& root, const IniSections& ini, MachineConfig& config, std::string& problem) {
  // Unknown names are refused before any setting is applied, so a misspelt one is reported rather
  // than passed over. Drives come next because LoadDirectory looks up the drive of its path.
  if (!CheckKnown(ini, problem) || !LoadDrives(root, ini, config, problem)) return false;
  if (!LoadDirectory(Lookup(ini, "WINDOWS", "DIRECTORY"), config, config.windowsDirectory, problem))
    return false;
  // Wine's temporary folder is the user's, wherever Windows is.
  if (!config.winePrefix)
    config.temp = config.windowsDirectory + (config.windowsDirectory.back() == '\\' ? "TEMP" : "\\TEMP");
  // Comes after the derived folder is set, so a TEMP setting replaces it. The chain stops at the
  // first failure, which keeps that failure's text in problem.
  return LoadDirectory(Lookup(ini, "WINDOWS", "TEMP"), config, config.temp, problem) &&
         LoadVersions(ini, config, problem) && LoadProgramManager(ini, config, problem);
}

}  // namespace

bool LoadMachine(const fs::path& dir, MachineConfig& config, std::string& problem) {
  problem.clear();
  // Nothing of an earlier load survives, so config can be used again.
  config = MachineConfig{};
  std::error_code error;
  // This follows links, so the machine directory itself may be one, unlike machine.ini.
  auto status = fs::status(dir, error);
  if (status.type() == fs::file_type::not_found) {
    problem = "machine directory " + dir.string() + " does not exist";
    return false;
  }
  // A status that could not be read ends here too, since its type is not directory either.
  if (status.type() != fs::file_type::directory) {
    problem = "machine directory " + dir.string() + " is not a directory";
    return false;
  }
  // Made absolute so that the paths built on it hold if the working directory changes.
  config.root = fs::absolute(dir, error);
  if (IsWinePrefix(config.root) && !LoadWinePrefix(config.root, config, problem)) {
    problem = config.root.string() + ": " + problem;
    return false;
  }
  fs::path file = config.root / "machine.ini";
  std::string text;
  IniSections ini;
  if (!ReadMachineIni(file, text, problem) || !ParseMachineIni(text, ini, problem) ||
      !ApplySettings(config.root, ini, config, problem)) {
    // Looks at the name without following it: a link whose target is gone still counts as there,
    // and the message then names machine.ini instead of the directory.
    const bool there = fs::symlink_status(file, error).type() != fs::file_type::not_found;
    problem = (there ? file : config.root).string() + ": " + problem;
    // A prefix's drive C: given for the prefix: its drives are the prefix's.
    fs::path given = config.root.lexically_normal();
    // A closing slash leaves the file name empty: /p/drive_c/ first becomes /p/drive_c, and then
    // the parent below is /p rather than the same folder again.
    if (given.filename().empty()) given = given.parent_path();
    const fs::path parent = given.parent_path();
    // The hint is given only without a machine.ini; a folder that has one was set up as a machine
    // of its own.
    if (!there && IsWinePrefix(parent))
      problem += " (this is in a Wine prefix: give the prefix itself, --machine " + parent.string() + ")";
    return false;
  }
  return true;
}

}  // namespace removecb
