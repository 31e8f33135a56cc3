/*
 * Takes Windows paths apart and checks and joins single names. ParseWindowsPath removes the drive
 * first, so that its colon passes the character check, then refuses bad characters and UNC paths,
 * and last resolves the names.
 */
#include "platform/windows_path.h"

#include "common/ansi.h"

namespace removecb {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Separators are not refused here, because whole paths are tested with this too;
// IsValidWindowsName refuses them itself.
bool IsBadCharacter(char ch) {
  auto c = static_cast<unsigned char>(ch);
  if (c < 0x20) return true;
  switch (c) {
    case '*': case '?': case '<': case '>': case '|': case '"': case ':':
      return true;
    default:
      return false;
  }
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsValidWindowsName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (IsBadCharacter(c) || IsSeparator(c)) return false;
  return true;
}

std::string InDirectory(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path.append(name);
}

Err ParseWindowsPath(std::string_view text, WindowsPath& path) {
  path = WindowsPath{};
  std::string_view rest = text;
  if (rest.size() >= 2 && rest[1] == ':' && IsLetter(rest[0])) {
    path.drive = ToAnsiUpper(rest[0]);
    rest.remove_prefix(2);
  }
  for (char c : rest)
    if (IsBadCharacter(c)) return kBadFileName;
  // Equal sizes mean that no drive was removed: "\\server\x" is refused, while in "C:\\x" the
  // doubled separator only makes an empty name, which is skipped.
  if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1]) && text.size() == rest.size())
    return kDeviceUnavailable;

  path.directoryText = rest.empty() || IsSeparator(rest.back());
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view name = rest.substr(start, end - start);
    // ".." takes back the last name and does nothing at the root: "c:\a\b\..\d" gives a and d.
    if (name == "..") {
      if (!path.names.empty()) path.names.pop_back();
    } else if (!name.empty() && name != ".") {
      path.names.emplace_back(name);
    }
    start = end + 1;
  }
  // The root has no name of its own: it can only be a directory's contents.
  if (path.names.empty()) path.directoryText = true;
  return kNoError;
}

}  // namespace removecb
