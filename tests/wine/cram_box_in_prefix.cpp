/*
 * Turns a generated machine directory into an installation inside a Wine prefix. InstallCramBox
 * copies the files, then adds the registry keys and last has a helper make the group. File
 * destinations go through PrefixPath, which finds a Windows path on a disk that may tell letter
 * case apart. A registry or group command that fails throws, and what was copied before stays in
 * place.
 */
#include "wine/cram_box_in_prefix.h"

#include <stdexcept>

#include "common/ansi.h"
#include "wine/product_keys.h"

namespace removecb::wine {

namespace fs = std::filesystem;

namespace {

// Program Manager's own files on the machine: under Wine its shell keeps
// the groups, made over DDE.
bool IsProgramManagers(const machine::MachineLayout& layout, const std::string& path) {
  // Letter case counts here, so the path has to be spelled as the layout spells it.
  return path == layout.group() || path.rfind(layout.programsFolder(), 0) == 0 || path == layout.progmanIni();
}

void CopyDated(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  // Set after the copy, because writing the file gives it the current time.
  fs::last_write_time(to, fs::last_write_time(from));
}

void AddKeys(WinePrefix& prefix, const testing::Scenario& machine) {
  for (const ProductKey& key : ProductKeysOf(machine.dir() / "registry.reg")) {
    // A key without values comes with the keys below it.
    for (const auto& [name, value] : key.values) {
      std::vector<std::string> command{"reg", "add", "HKEY_CLASSES_ROOT\\" + key.name};
      // "/ve" names the default value, which has no name of its own: reg add
      // HKEY_CLASSES_ROOT\.zip /ve /d VALUE /f. The "/f" overwrites without asking.
      if (name == "(Default)") command.emplace_back("/ve");
      else command.insert(command.end(), {"/v", name});
      command.insert(command.end(), {"/d", value, "/f"});
      if (prefix.run(command, nullptr, false) != 0) throw std::runtime_error("cannot add " + key.name + " " + name);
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
    // A doubled or trailing backslash gives an empty name; "C:\" alone gives the drive's folder.
    if (name.empty()) continue;
    fs::path next = at / name;
    // Once a name is new, the path so far does not exist, and listing it would throw.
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
  // A path ending in a backslash is a folder; CopyDated makes the folders its files need.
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
