#include "support/ini_text.h"

#include "common/ansi.h"
#include "common/profile_section.h"
#include "program/program.h"

namespace removecb {

namespace {

constexpr char kEndOfFile = 0x1A;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsLine(char c) { return c == '\r' || c == '\n' || c == kEndOfFile; }

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && (IsBlank(line.back()) || EndsLine(line.back()))) line.remove_suffix(1);
  return line;
}

// Only blanks between the match and the ends of its line.
bool StandsAlone(std::string_view content, size_t start, size_t end) {
  for (size_t i = start; i > 0 && content[i - 1] != '\n'; --i)
    if (!IsBlank(content[i - 1])) return false;
  for (size_t i = end; i < content.size() && !EndsLine(content[i]); ++i)
    if (!IsBlank(content[i])) return false;
  return true;
}

// The header of the section that the line holding pos lies in.
std::string_view SectionAt(std::string_view content, size_t pos) {
  std::string_view header;
  for (size_t lineStart = 0;;) {
    size_t end = content.find('\n', lineStart);
    if (end == std::string_view::npos || end >= pos) return header;
    std::string_view line = Trimmed(content.substr(lineStart, end - lineStart));
    if (!line.empty() && line.front() == '[') header = line;
    lineStart = end + 1;
  }
}

// 1-based position of the first match of text that stands as a whole line
// of its scope, letter case aside; 0 when there is none.
std::size_t FindProductLine(std::string_view content, std::string_view text, IniScope scope) {
  if (text.empty()) return 0;
  std::optional<ProfileSection> named;
  if (!scope.sectionName.empty()) {
    named = FindProfileSection(content, scope.sectionName);
    if (!named) return 0;
  }
  const std::string upperContent = ToAnsiUpper(content);
  const std::string upperText = ToAnsiUpper(text);
  for (size_t at = upperContent.find(upperText); at != std::string::npos;
       at = upperContent.find(upperText, at + 1)) {
    if (!StandsAlone(content, at, at + text.size())) continue;
    if (!scope.sectionHeader.empty() && !AnsiEqualNoCase(SectionAt(content, at), scope.sectionHeader)) continue;
    if (named && (at < named->begin || at >= named->end)) continue;
    return at + 1;
  }
  return 0;
}

}  // namespace

std::size_t LastVisiblePos(std::string_view text) {
  for (size_t i = text.size(); i > 0; --i) {
    auto c = static_cast<unsigned char>(text[i - 1]);
    if (c > 0x20 && c != 0x7F) return i;
  }
  return 0;
}


std::string MakeTempFileName(Program& program) {
  std::string buffer(260, '\0');
  program.os.kernel.tempFileName(0, "cb", 0, buffer);
  return buffer.substr(0, buffer.find('\0'));
}

bool RemoveIniText(Program& program, std::string_view path, std::string_view text, IniScope scope) {
  FileSystem& files = program.os.files;
  auto failed = [&] {
    files.closeAll();
    program.pointer(Pointer::Default);
    program.err.clear();
    return false;
  };

  // Every failing step leaves through the failure exit.
  program.err.clear();
  program.pointer(Pointer::Hourglass);
  FileHandle handle = 0;
  std::string content;
  if (files.openForReading(path, handle) || files.readAll(path, content)) return failed();

  const size_t length = content.size();
  const size_t p = FindProductLine(content, text, scope);
  std::string changed;
  if (p > 0) {
    const size_t head = LastVisiblePos(std::string_view(content).substr(0, p - 1));
    const size_t tail = p - 1 + text.size();
    changed = content.substr(0, head);
    // At most one character after the match goes with it; two or more stay.
    if (length - tail >= 2) changed += content.substr(tail);
  }
  if (files.close(handle)) return failed();

  if (p > 0) {
    const std::string temp = MakeTempFileName(program);
    if (temp.empty()) {
      program.pointer(Pointer::Default);
      program.message("Error creating temporary file.", kMbOk | kMbIconExclamation);
      files.closeAll();
      return false;
    }
    // A temporary file that the run's record does not name would stay for
    // good should the run be interrupted.
    if (program.record.addTemporary(temp)) {
      files.remove(temp);
      return failed();
    }
    if (files.writeAll(temp, changed) || files.copy(temp, path) || files.remove(temp)) return failed();
    // Passed over: a later run that still finds the name finds no file.
    program.record.dropTemporary(temp);
  }
  files.closeAll();
  program.pointer(Pointer::Default);
  return true;
}

}  // namespace removecb
