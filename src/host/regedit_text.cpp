#include "host/regedit_text.h"

#include "common/ansi.h"

namespace removecb {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";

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

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

}  // namespace

std::optional<std::vector<RegeditKey>> ParseRegedit(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty() || lines.front() != kHeader) return std::nullopt;
  std::vector<RegeditKey> keys;
  RegeditKey* current = nullptr;
  bool continued = false;  // the previous value line ended in a backslash
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (continued) {
      current->otherLines.emplace_back(line);
      continued = !line.empty() && line.back() == '\\';
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      // A "[-key]" deletes on import: such a file is no database.
      if (line.size() < 3 || line.back() != ']' || line[1] == '-') return std::nullopt;
      const std::string_view name = line.substr(1, line.size() - 2);
      // A key written twice is one key, as an import makes it.
      current = nullptr;
      for (RegeditKey& key : keys)
        if (AnsiEqualNoCase(key.name, name)) current = &key;
      if (!current) current = &keys.emplace_back(RegeditKey{std::string(name), std::nullopt, {}});
    } else if (!current) {
      return std::nullopt;
    } else if (line.starts_with("@=")) {
      auto value = Unquote(line.substr(2));
      if (!value) return std::nullopt;
      current->defaultValue = std::move(*value);
    } else if (line.front() == '"') {
      current->otherLines.emplace_back(line);
      continued = line.back() == '\\';
    } else {
      return std::nullopt;
    }
  }
  return keys;
}

std::string FormatRegedit(const std::vector<RegeditKey>& keys) {
  std::string text = std::string(kHeader) + "\r\n\r\n";
  for (const RegeditKey& key : keys) {
    text += "[" + key.name + "]\r\n";
    if (key.defaultValue) text += "@=" + Quote(*key.defaultValue) + "\r\n";
    for (const std::string& line : key.otherLines) text += line + "\r\n";
    text += "\r\n";
  }
  return text;
}

}  // namespace removecb
