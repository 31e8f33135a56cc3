/*
 * Reads the text one line at a time, cutting the comment and then the blanks before deciding
 * whether a header or a setting is left. The current section carries over between lines, so a
 * setting needs a header above it. Parsing stops at the first bad line, and sections then keeps
 * what was read before it.
 */
#include "host/machine_ini.h"

#include "common/ansi.h"

namespace removecb {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string_view WithoutComment(std::string_view line) {
  // In "A=b;c ; note" the first ";" follows a letter and stays, so "A=b;c " is left for Trim.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == ';' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  return line;
}

}  // namespace

bool ParseMachineIni(std::string_view text, IniSections& sections, std::string& problem) {
  sections.clear();
  std::map<std::string, IniValue>* section = nullptr;
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(WithoutComment(text.substr(0, end)));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    std::string where = "line " + std::to_string(number) + ": ";
    if (line.empty()) continue;
    if (line.front() == '[') {
      // A lone "[" fails the first test, so size() - 2 cannot wrap below zero.
      if (line.back() != ']' || Trim(line.substr(1, line.size() - 2)).empty()) {
        problem = where + "a section header must be [Name]";
        return false;
      }
      // A repeated header returns to the same map, so a key given again there still counts as set
      // twice.
      section = &sections[ToAnsiUpper(Trim(line.substr(1, line.size() - 2)))];
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)).empty()) {
      problem = where + "expected Key=Value, found \"" + std::string(line) + "\"";
      return false;
    }
    if (!section) {
      problem = where + "a setting before the first [Section]";
      return false;
    }
    std::string_view key = Trim(line.substr(0, equals));
    auto [it, added] = section->try_emplace(ToAnsiUpper(key), IniValue{std::string(Trim(line.substr(equals + 1))), number});
    if (!added) {
      problem = where + std::string(key) + " is set twice (first on line " + std::to_string(it->second.line) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace removecb
