#include "host/progman_groups.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/ansi.h"
#include "host/group_file.h"
#include "platform/changed_since.h"
#include "platform/windows_path.h"

namespace removecb {

namespace {

struct IniLine {
  std::size_t begin, end;  // end includes the line break
  std::string_view text;   // without the line break
};

std::vector<IniLine> SplitLines(std::string_view content) {
  std::vector<IniLine> lines;
  for (std::size_t begin = 0; begin < content.size();) {
    std::size_t stop = content.find('\n', begin);
    const std::size_t end = stop == std::string_view::npos ? content.size() : stop + 1;
    std::string_view text = content.substr(begin, end - begin);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    lines.push_back({begin, end, text});
    begin = end;
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The lines of [Groups] that name a group file: GroupN=path.
std::vector<IniLine> GroupLines(std::string_view content) {
  std::vector<IniLine> found;
  bool inGroups = false;
  for (const IniLine& line : SplitLines(content)) {
    const std::string_view text = Trim(line.text);
    if (text.starts_with("[")) {
      inGroups = AnsiEqualNoCase(text, "[Groups]");
    } else if (inGroups && text.find('=') != std::string_view::npos &&
               ToAnsiUpper(text.substr(0, 5)) == "GROUP") {
      found.push_back(line);
    }
  }
  return found;
}

// The N of a GroupN= line.
std::string_view GroupNumber(const IniLine& line) {
  std::string_view key = Trim(line.text.substr(0, line.text.find('=')));
  return Trim(key.substr(5));
}

// Order= in [Groups] lists the groups' numbers in the order they show;
// Program Manager takes a deleted group's number out of it.
void DropFromOrder(std::string& progman, const std::vector<std::string>& numbers) {
  bool inGroups = false;
  for (const IniLine& line : SplitLines(progman)) {
    const std::string_view text = Trim(line.text);
    if (text.starts_with("[")) {
      inGroups = AnsiEqualNoCase(text, "[Groups]");
      continue;
    }
    const size_t eq = text.find('=');
    if (!inGroups || eq == std::string_view::npos || !AnsiEqualNoCase(Trim(text.substr(0, eq)), "Order")) continue;
    std::string order = "Order=";
    std::string_view rest = text.substr(eq + 1);
    while (!rest.empty()) {
      const size_t start = rest.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      const std::string_view number = rest.substr(0, rest.find_first_of(" \t"));
      rest.remove_prefix(number.size());
      if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) order += " " + std::string(number);
    }
    const size_t textStart = line.text.data() - progman.data();
    progman.replace(textStart, line.text.size(), order);
    return;
  }
}

std::string_view Value(const IniLine& line) { return Trim(line.text.substr(line.text.find('=') + 1)); }

// The items of a Start Menu group: shortcuts to programs, to DOS programs
// and to Internet addresses.
bool IsShortcut(std::string_view name) {
  const std::string upper = ToAnsiUpper(name);
  for (std::string_view extension : {".LNK", ".PIF", ".URL"})
    if (upper.ends_with(extension)) return true;
  return false;
}

}  // namespace

std::string ProgmanGroups::inWindows(std::string_view name) const {
  std::string path = config_.windowsDirectory;
  if (path.empty() || path.back() != '\\') path += '\\';
  return path.append(name);
}

std::string ProgmanGroups::programsFolder() const {
  if (!config_.winePrefix) return inWindows("Start Menu\\Programs\\");
  return config_.programsFolder.empty() ? std::string() : config_.programsFolder + "\\";
}

std::string ProgmanGroups::find(std::string_view name) {
  if (!startMenu()) return findGroupFile(name);
  const std::string programs = programsFolder();
  // The name becomes one folder name: it may not reach anywhere else.
  if (!IsValidWindowsName(name) || programs.empty()) return {};
  unsigned attributes = 0;
  std::string spelled;  // the folder's name as the disk has it
  if (files_.attributes(programs + std::string(name), attributes) || !(attributes & kAttrDirectory) ||
      files_.find(programs + std::string(name), kMaskEverything, spelled) || spelled.empty())
    return {};
  return programs + spelled;
}

std::string ProgmanGroups::findGroupFile(std::string_view name) {
  for (const auto& [file, groupName] : groupFiles())
    if (AnsiEqualNoCase(groupName, name)) return file;
  return {};
}

std::vector<std::pair<std::string, std::string>> ProgmanGroups::groupFiles() {
  std::vector<std::pair<std::string, std::string>> found;
  std::string progman;
  if (files_.readAll(inWindows("PROGMAN.INI"), progman)) return found;
  for (const IniLine& line : GroupLines(progman)) {
    std::string file(Value(line)), data;
    if (files_.readAll(file, data)) continue;
    if (auto groupName = GroupFileName(data)) found.emplace_back(std::move(file), std::move(*groupName));
  }
  return found;
}

std::vector<std::string> ProgmanGroups::names() {
  if (startMenu()) return folderNames();
  std::vector<std::string> names;
  for (auto& [file, groupName] : groupFiles()) names.push_back(std::move(groupName));
  return names;
}

std::vector<std::string> ProgmanGroups::folderNames() {
  const std::string programs = programsFolder();
  std::vector<std::string> entries, names;
  if (programs.empty() || files_.list(programs, kMaskEverything, entries)) return names;
  for (std::string& name : entries) {
    unsigned attributes = 0;
    if (name != "." && !files_.attributes(programs + name, attributes) && (attributes & kAttrDirectory))
      names.push_back(std::move(name));
  }
  return names;
}

Err ProgmanGroups::remove(const std::string& where, std::vector<Kept>& kept) {
  return startMenu() ? removeFolder(where, kept) : removeGroupFile(where);
}

Err ProgmanGroups::removeFolder(const std::string& folder, std::vector<Kept>& kept) {
  std::vector<std::string> names;
  if (Err e = files_.list(folder, kMaskEverything, names)) return e;
  const std::size_t keptBefore = kept.size();
  for (const std::string& name : names) {
    if (name == ".") continue;
    const std::string path = folder + "\\" + name;
    unsigned attributes = 0;
    if (Err e = files_.attributes(path, attributes)) return e;
    if (attributes & kAttrDirectory) {
      if (Err e = removeFolder(path, kept)) return e;
      continue;
    }
    // Wine's shell takes the whole folder; Windows leaves the user's files.
    if (!config_.winePrefix && !IsShortcut(name)) {
      kept.push_back({path, KeptReason::NotAShortcut});
      continue;
    }
    Err e = files_.setAttributes(path, kAttrNormal);
    if (!e) e = files_.remove(path);
    if (e && e != kFileNotFound) return e;
  }
  if (kept.size() > keptBefore) return kNoError;  // it stays for what it holds
  Err e = files_.removeDirectory(folder);
  if (e == kPathFileAccessError) {
    kept.push_back({folder + "\\", KeptReason::FilesLeft});
    return kNoError;
  }
  return e == kPathNotFound ? kNoError : e;
}

Err ProgmanGroups::removeGroupFile(const std::string& file) {
  const std::string iniPath = inWindows("PROGMAN.INI");
  for (int attempt = 1;; ++attempt) {
    std::string progman;
    if (Err e = files_.readAll(iniPath, progman)) return e;
    std::vector<IniLine> named;
    std::vector<std::string> numbers;
    for (const IniLine& line : GroupLines(progman)) {
      if (!AnsiEqualNoCase(Value(line), file)) continue;
      named.push_back(line);
      numbers.emplace_back(GroupNumber(line));
    }
    std::string edited = progman;
    // From the last, so that the places of the earlier lines hold.
    for (auto line = named.rbegin(); line != named.rend(); ++line) edited.erase(line->begin, line->end - line->begin);
    DropFromOrder(edited, numbers);
    // The line goes first: a group file that then stays is only unlisted,
    // never a line naming a file that is gone.
    Err e = files_.writeAll(iniPath, edited);
    if (!e) break;
    // Changed by another program since it was read: the line goes from
    // what the file holds now.
    if (attempt == kRewriteAttempts || !ChangedSince(files_, iniPath, ContentHash(progman))) return e;
  }
  Err e = files_.remove(file);
  return e == kFileNotFound ? kNoError : e;
}

}  // namespace removecb
