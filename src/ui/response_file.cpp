/*
 * Turns the text of a response file into entries, one for each line that has something left after
 * its comment is cut. The first word picks the form of the entry, and the rest is checked against
 * that form. A bad line does not stop the parsing: its entry stays Invalid with the reason in
 * problem, so whoever takes the entries decides when it matters.
 */
#include "ui/response_file.h"

#include <charconv>

#include "common/ansi.h"
#include "common/trim.h"
#include "platform/window_system.h"

namespace removecb {

namespace {

// The words are views into s and last only as long as its text.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  for (size_t i = 0; i < s.size();) {
    size_t b = s.find_first_not_of(" \t", i);
    if (b == std::string_view::npos) break;
    size_t e = s.find_first_of(" \t", b);
    if (e == std::string_view::npos) e = s.size();
    words.push_back(s.substr(b, e - b));
    i = e;
  }
  return words;
}

// The number has to fill all of s: "12x" stores 12 in value yet gives false, so value counts only
// after true.
bool Number(std::string_view s, int& value) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

int AnswerOf(std::string_view word) {
  int number = 0;
  if (Number(word, number)) return number >= kIdOk && number <= kIdNo ? number : 0;
  // Relies on the answers being consecutive numbers from kIdOk to kIdNo.
  for (int answer = kIdOk; answer <= kIdNo; ++answer)
    if (AnsiEqualNoCase(word, AnswerLabel(answer))) return answer;
  return 0;
}

void ParseKey(ResponseEntry& entry, const std::vector<std::string_view>& words) {
  int code = 0;
  if (words.size() < 3 || !Number(words[2], code) || code < 1 || code > 254) {
    entry.problem = "expected \"key WINDOW CODE [shift] [ctrl] [alt]\" with a code from 1 to 254";
    return;
  }
  entry.key.code = code;
  for (size_t i = 3; i < words.size(); ++i) {
    bool* modifier = AnsiEqualNoCase(words[i], "shift") ? &entry.key.shift
                     : AnsiEqualNoCase(words[i], "ctrl") ? &entry.key.ctrl
                     : AnsiEqualNoCase(words[i], "alt")  ? &entry.key.alt
                                                         : nullptr;
    if (!modifier) {
      entry.problem = "unknown key modifier \"" + std::string(words[i]) + "\"";
      return;
    }
    *modifier = true;
  }
  // Set last, so each early return above leaves the entry Invalid.
  entry.kind = ResponseEntry::Kind::Key;
}

}  // namespace

ResponseEntry ParseResponseEntry(int line, std::string_view text) {
  ResponseEntry entry{.line = line, .text = std::string(text)};
  std::vector<std::string_view> words = Words(text);
  std::string_view verb = words.empty() ? std::string_view() : words[0];
  // An answer has to stand alone on its line; "yes no" falls through to the unknown entry.
  if (words.size() == 1 && (entry.answer = AnswerOf(verb)) != 0) {
    entry.kind = ResponseEntry::Kind::Answer;
  } else if (AnsiEqualNoCase(verb, "click")) {
    // The first dot divides: "click Main.a.b" gives window "Main" and control "a.b". An empty side
    // is refused.
    size_t dot = words.size() == 2 ? words[1].find('.') : std::string_view::npos;
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == words[1].size()) {
      entry.problem = "expected \"click WINDOW.CONTROL\"";
    } else {
      entry.kind = ResponseEntry::Kind::Click;
      entry.window = words[1].substr(0, dot);
      entry.control = words[1].substr(dot + 1);
    }
  } else if (AnsiEqualNoCase(verb, "key")) {
    if (words.size() >= 2) entry.window = words[1];
    ParseKey(entry, words);
  } else if (AnsiEqualNoCase(verb, "close")) {
    if (words.size() == 2) {
      entry.kind = ResponseEntry::Kind::Close;
      entry.window = words[1];
    } else {
      entry.problem = "expected \"close WINDOW\"";
    }
  } else {
    entry.problem = "unknown entry";
  }
  return entry;
}

std::vector<ResponseEntry> ParseResponseFile(std::string_view content) {
  std::vector<ResponseEntry> entries;
  int line = 0;
  for (size_t at = 0; at < content.size();) {
    size_t end = content.find('\n', at);
    if (end == std::string_view::npos) end = content.size();
    std::string_view text = content.substr(at, end - at);
    at = end + 1;
    ++line;
    text = Trim(text.substr(0, text.find('#')));
    if (!text.empty()) entries.push_back(ParseResponseEntry(line, text));
  }
  return entries;
}

}  // namespace removecb
