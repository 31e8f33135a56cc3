#include "wine/cram_box_in_prefix.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/ansi.h"
#include "host/regedit_text.h"

namespace removecb::wine {

namespace fs = std::filesystem;

namespace {

// Program Manager's own files on the machine: under Wine its shell keeps
// the groups, made over DDE.
bool IsProgramManagers(const machine::MachineLayout& layout, const std::string& path) {
  return path == layout.group() || path.rfind(layout.programsFolder(), 0) == 0 || path == layout.progmanIni();
}

void CopyDated(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::last_write_time(to, fs::last_write_time(from));
}

// The text of a REGEDIT4 string ("..." with \\ and \" escapes).
std::string Unquoted(std::string_view quoted) {
  std::string text;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 2 < quoted.size()) ++i;
    text += quoted[i];
  }
  return text;
}

bool IsProducts(const std::string& key) {
  return key.rfind("HKEY_CLASSES_ROOT\\.zip", 0) == 0 || key.rfind("HKEY_CLASSES_ROOT\\Cram-Box_auto_file", 0) == 0;
}

void AddKeys(WinePrefix& prefix, const testing::Scenario& machine) {
  std::ifstream in(machine.dir() / "registry.reg", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  auto keys = ParseRegedit(text.str());
  if (!keys) throw std::runtime_error("the machine's registry.reg cannot be read");
  for (const RegeditKey& key : *keys) {
    if (!IsProducts(key.name)) continue;
    // A key without values comes with the keys below it.
    if (key.defaultValue &&
        prefix.run({"reg", "add", key.name, "/ve", "/d", *key.defaultValue, "/f"}, nullptr, false) != 0)
      throw std::runtime_error("cannot add " + key.name);
    for (const std::string& line : key.otherLines) {
      const std::size_t equals = line.find("\"=\"");
      if (equals == std::string::npos) continue;
      const std::string name = Unquoted(line.substr(0, equals + 1)), value = Unquoted(line.substr(equals + 2));
      if (prefix.run({"reg", "add", key.name, "/v", name, "/d", value, "/f"}, nullptr, false) != 0)
        throw std::runtime_error("cannot add " + key.name + " " + name);
    }
  }
}

}  // namespace

fs::path PrefixPath(const WinePrefix& prefix, std::string_view windowsPath) {
  if (windowsPath.size() < 3 || !AnsiEqualNoCase(windowsPath.substr(0, 3), "C:\\"))
    throw std::invalid_argument("not a path of drive C: " + std::string(windowsPath));
  fs::path at = prefix.driveC();
  std::string_view rest = windowsPath.substr(3);
  while (!rest.empty()) {
    const std::size_t cut = rest.find('\\');
    const std::string name(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (name.empty()) continue;
    fs::path next = at / name;
    if (fs::is_directory(at))
      for (const auto& entry : fs::directory_iterator(at))
        if (AnsiEqualNoCase(entry.path().filename().string(), name)) next = entry.path();
    at = next;
  }
  return at;
}

fs::path GroupFolder(const WinePrefix& prefix) { return prefix.programsFolder() / kGroupName; }

void InstallCramBox(WinePrefix& prefix, const testing::Scenario& machine, const Installation& how) {
  const machine::MachineLayout& layout = machine.layout();
  for (const std::string& path : layout.productPaths())
    if (path.back() != '\\' && !IsProgramManagers(layout, path)) CopyDated(machine.host(path), PrefixPath(prefix, path));
  // The product's lines, among other programs' lines, in the file Windows reads.
  CopyDated(machine.host(layout.winIni()), PrefixPath(prefix, "C:\\windows\\win.ini"));
  AddKeys(prefix, machine);
  if (!how.userExe.empty()) CopyDated(WindowsProgram(how.userExe), PrefixPath(prefix, "C:\\windows\\system\\user.exe"));
  if (how.group &&
      prefix.run({WindowsProgram("progman_group").string(), kGroupName,
                  layout.installDir() + "CRAM-BOX.EXE,Cram-Box",
                  layout.installDir() + "REMOVECB.EXE,Uninstall Cram-Box"}) != 0)
    throw std::runtime_error("Program Manager did not make the group");
}

}  // namespace removecb::wine
