#include "support/ini_text.h"

#include <array>
#include <optional>

#include "common/ansi.h"
#include "common/profile_section.h"
#include "platform/changed_since.h"
#include "platform/run_notes.h"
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

// The header of the section that the line holding a position lies in, for
// positions that only grow: each line is read once, however many matches
// are tested.
class SectionWalk {
 public:
  explicit SectionWalk(std::string_view content) : content_(content) {}

  std::string_view headerAt(size_t pos) {
    for (;;) {
      size_t end = content_.find('\n', lineStart_);
      if (end == std::string_view::npos || end >= pos) return header_;
      std::string_view line = Trimmed(content_.substr(lineStart_, end - lineStart_));
      if (!line.empty() && line.front() == '[') header_ = line;
      lineStart_ = end + 1;
    }
  }

 private:
  std::string_view content_;
  size_t lineStart_ = 0;
  std::string_view header_;
};

// Finds a text letter case aside, without an upper-cased copy of the file:
// Horspool's search over the upper-cased form of each character.
class CaseBlindSearch {
 public:
  explicit CaseBlindSearch(std::string_view text) : text_(text) {
    for (size_t i = 0; i < 256; ++i) upper_[i] = static_cast<unsigned char>(ToAnsiUpper(static_cast<char>(i)));
    shift_.fill(text.size());
    for (size_t i = 0; i + 1 < text.size(); ++i) shift_[fold(text[i])] = text.size() - 1 - i;
  }

  // The first match at or after from; npos when there is none.
  size_t find(std::string_view content, size_t from) const {
    const size_t n = text_.size();
    for (size_t at = from; n <= content.size() && at <= content.size() - n;
         at += shift_[fold(content[at + n - 1])])
      if (matchesAt(content, at)) return at;
    return std::string_view::npos;
  }

 private:
  unsigned char fold(char c) const { return upper_[static_cast<unsigned char>(c)]; }
  bool matchesAt(std::string_view content, size_t at) const {
    for (size_t i = text_.size(); i > 0; --i)
      if (fold(content[at + i - 1]) != fold(text_[i - 1])) return false;
    return true;
  }

  std::string_view text_;
  std::array<unsigned char, 256> upper_{};
  std::array<size_t, 256> shift_{};
};

// Only blank lines between the line that ends at end and the next header.
bool NothingBelow(std::string_view content, size_t end) {
  for (size_t start = content.find('\n', end); start != std::string_view::npos && ++start < content.size();
       start = content.find('\n', start)) {
    const std::string_view line = Trimmed(content.substr(start, content.find('\n', start) - start));
    if (!line.empty()) return line.front() == '[';
  }
  return true;
}

// 1-based position of the first match of text that stands as a whole line
// of its scope, letter case aside; 0 when there is none. One pass over the
// file: a named section is searched alone, and the section of a match is
// known from the lines read before it.
std::size_t FindProductLine(std::string_view content, std::string_view text, IniScope scope) {
  if (text.empty()) return 0;
  size_t from = 0, to = content.size();
  if (!scope.sectionName.empty()) {
    std::optional<ProfileSection> named = FindProfileSection(content, scope.sectionName);
    if (!named) return 0;
    from = named->begin;
    to = named->end;
  }
  const CaseBlindSearch search(text);
  SectionWalk sections(content);
  for (size_t at = search.find(content, from); at != std::string_view::npos && at < to;
       at = search.find(content, at + 1)) {
    if (!StandsAlone(content, at, at + text.size())) continue;
    if (!scope.sectionHeader.empty() && !AnsiEqualNoCase(sections.headerAt(at), scope.sectionHeader)) continue;
    if (scope.emptySection && !NothingBelow(content, at + text.size())) continue;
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
  std::string name = buffer.substr(0, buffer.find('\0'));
  if (!name.empty()) program.os.journal.record(TextNote(notes::kTempFile, "path", name));
  return name;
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
  for (int attempt = 1;; ++attempt) {
    FileHandle handle = 0;
    std::string content;
    if (files.openForReading(path, handle) || files.readAll(path, content)) return failed();
    const std::size_t read = ContentHash(content);

    const size_t length = content.size();
    const size_t p = FindProductLine(content, text, scope);
    if (p > 0) {
      const size_t head = LastVisiblePos(std::string_view(content).substr(0, p - 1));
      const size_t tail = p - 1 + text.size();
      // At most one character after the match goes with it; two or more stay.
      const size_t end = length - tail >= 2 ? tail : length;
      content.erase(head, end - head);  // in place: no second copy of the file
    }
    if (files.close(handle)) return failed();
    if (p == 0) break;

    const std::string temp = MakeTempFileName(program);
    if (temp.empty()) {
      program.pointer(Pointer::Default);
      program.message("Error creating temporary file.", kMbOk | kMbIconExclamation);
      files.closeAll();
      return false;
    }
    // A temporary file that the run's record does not name would stay for
    // good should the run be interrupted. Once it is gone it leaves the
    // record, passed over: a later run that still finds its name finds no file.
    if (program.record.addTemporary(temp)) {
      files.remove(temp);
      return failed();
    }
    auto removeTemp = [&] {
      if (files.remove(temp)) return false;
      program.record.dropTemporary(temp);
      return true;
    };
    if (files.writeAll(temp, content)) return failed();
    if (files.copy(temp, path)) {
      // Another program changed the file since it was read: its change
      // stays, and the text is removed from what the file holds now.
      if (attempt < kRewriteAttempts && ChangedSince(files, path, read) && removeTemp()) continue;
      return failed();
    }
    program.os.journal.record(TextNote(notes::kProfileText, "path", path).add("text", std::string(text)));
    if (!removeTemp()) return failed();
    break;
  }
  files.closeAll();
  program.pointer(Pointer::Default);
  return true;
}

}  // namespace removecb
