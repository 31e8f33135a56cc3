/*
 * Maps a box's style to its buttons and turns a key or a typed line into one of their answers. A
 * button's access key is the first letter of its label, and the prompt, the keys and the lines
 * share that rule and the same default. A result of 0 means that no button fits.
 */
#include "ui/message_prompt.h"

#include <charconv>

#include "common/ansi.h"
#include "common/trim.h"
#include "platform/window_system.h"

namespace removecb {

namespace {

char AccessLetter(int answer) { return AnswerLabel(answer).front(); }

// Only the typed letter is raised to upper case, so labels have to start with a capital.
int ButtonWithLetter(int style, char letter) {
  for (int i = 0; i < ButtonCount(style); ++i) {
    int answer = ButtonAnswer(style, i);
    if (AccessLetter(answer) == ToAnsiUpper(letter)) return answer;
  }
  return 0;
}

int DefaultAnswer(int style) { return ButtonAnswer(style, DefaultButtonIndex(style)); }

}  // namespace

std::string PromptLine(int style) {
  std::string line;
  for (int i = 0; i < ButtonCount(style); ++i) {
    std::string_view label = AnswerLabel(ButtonAnswer(style, i));
    if (i) line += ' ';
    line += "(" + std::string(label.substr(0, 1)) + ")" + std::string(label.substr(1));
  }
  line += ", Enter = " + std::string(AnswerLabel(DefaultAnswer(style)));
  if (int escape = EscapeAnswer(style)) line += ", Esc = " + std::string(AnswerLabel(escape));
  return line;
}

int UnattendedAnswer(int style, int onError) {
  // The low four bits hold the set of buttons; icon and default button sit above them.
  if ((style & 0xF) == kMbAbortRetryIgnore) return onError;
  return DefaultAnswer(style);
}

int AnswerForKey(int style, const KeyEvent& key) {
  if (key.code == kVkReturn) return DefaultAnswer(style);
  if (key.code == kVkEscape) return EscapeAnswer(style);
  if (key.code >= 'A' && key.code <= 'Z' && !key.ctrl) return ButtonWithLetter(style, static_cast<char>(key.code));
  return 0;
}

int AnswerForLine(int style, std::string_view line) {
  line = Trim(line);
  if (line.empty()) return DefaultAnswer(style);
  if (AnsiEqualNoCase(line, "esc")) return EscapeAnswer(style);
  // A single digit is left for the number test below.
  if (line.size() == 1 && !(line[0] >= '0' && line[0] <= '9')) return ButtonWithLetter(style, line[0]);
  int number = 0;
  auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), number);
  // The whole line has to be the number: "6x" is compared with the labels instead.
  bool isNumber = ec == std::errc() && end == line.data() + line.size();
  for (int i = 0; i < ButtonCount(style); ++i) {
    int answer = ButtonAnswer(style, i);
    if (isNumber ? number == answer : AnsiEqualNoCase(line, AnswerLabel(answer))) return answer;
  }
  return 0;
}

}  // namespace removecb
