#include "host/regedit_text.h"

#include "common/next_line.h"

namespace removecb {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kCrLf = "\r\n";

// The text of a quoted value: only \\ and \" are escapes, and nothing may
// follow the closing quote.
std::optional<std::string> Unquote(std::string_view quoted) {
  if (quoted.size() < 2 || quoted.front() != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i < quoted.size(); ++i) {
    const char c = quoted[i];
    if (c == '"') {
      if (i + 1 != quoted.size()) return std::nullopt;
      return text;
    }
    if (c == '\\') {
      if (++i == quoted.size() || (quoted[i] != '\\' && quoted[i] != '"')) return std::nullopt;
    }
    text += quoted[i];
  }
  return std::nullopt;  // no closing quote
}

std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

void EndWithLineBreak(std::string& line, const std::string& lineBreak) {
  if (!line.ends_with('\n')) line += lineBreak;
}

}  // namespace

std::optional<RegeditText> ParseRegedit(std::string_view text) {
  RegeditText parsed;
  parsed.lineBreak = kCrLf;
  if (text.empty()) {
    parsed.head = std::string(kHeader) + "\r\n\r\n";
    return parsed;
  }
  const std::vector<std::string_view> lines = LinesWithEnds(text);
  if (WithoutLineEnd(lines.front()) != kHeader) return std::nullopt;
  if (lines.front().ends_with('\n') && !lines.front().ends_with(kCrLf)) parsed.lineBreak = "\n";
  parsed.head = lines.front();
  RegeditKey* current = nullptr;
  bool continued = false;  // the previous value line ended in a backslash
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = WithoutLineEnd(lines[i]);
    if (continued) {
      continued = !line.empty() && line.back() == '\\';
    } else if (line.empty()) {
      // A blank line belongs to what stands before it.
    } else if (line.front() == '[') {
      // A "[-key]" deletes on import: such a file is no database.
      if (line.size() < 3 || line.back() != ']' || line[1] == '-') return std::nullopt;
      current = &parsed.keys.emplace_back(RegeditKey{std::string(line.substr(1, line.size() - 2)), {}, {}, {}});
    } else if (!current) {
      return std::nullopt;
    } else if (line.starts_with("@=")) {
      auto value = Unquote(line.substr(2));
      if (!value) return std::nullopt;
      current->valueLine = current->lines.size();
      current->defaultValue = std::move(*value);
    } else if (line.front() == '"') {
      continued = line.back() == '\\';
    } else {
      return std::nullopt;
    }
    if (current) current->lines.emplace_back(lines[i]);
    else parsed.head += lines[i];
  }
  return parsed;
}

std::string FormatRegedit(const RegeditText& text) {
  std::string out = text.head;
  for (const RegeditKey& key : text.keys) {
    // Only a key added after a last line without a line break needs one.
    EndWithLineBreak(out, text.lineBreak);
    for (const std::string& line : key.lines) out += line;
  }
  return out;
}

RegeditKey NewRegeditKey(const std::string& name, const std::string& lineBreak) {
  // A blank line after the key, as regedit writes it.
  return RegeditKey{name, {"[" + name + "]" + lineBreak, lineBreak}, {}, {}};
}

void SetDefaultValue(RegeditKey& key, const std::string& value, const std::string& lineBreak) {
  const std::string line = "@=" + Quote(value);
  if (key.valueLine) {
    std::string& old = key.lines[*key.valueLine];
    old.replace(0, WithoutLineEnd(old).size(), line);
  } else {
    EndWithLineBreak(key.lines.front(), lineBreak);
    key.lines.insert(key.lines.begin() + 1, line + lineBreak);
    key.valueLine = 1;
  }
  key.defaultValue = value;
}

}  // namespace removecb
