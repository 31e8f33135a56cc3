/*
 * Draws forms and message boxes as lines on a scrolling stream and turns what is typed into events
 * for the target. Input collects in bytes_; with an active raw terminal nextKey decodes it into
 * keys_, otherwise nextLine cuts it into lines. The last form in shown_ is the active one and gets
 * the events. waitForUser notes that form in busy_ before it delivers, so when the handler calls
 * processEvents, keys for the same form stay queued for the next wait or message box. An end of
 * input while something waits throws ProgramEnd.
 */
#include "ui/console_window_system.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <poll.h>
#include <unistd.h>

#include "common/ansi.h"
#include "common/trim.h"
#include "platform/outcome.h"
#include "ui/key_decoder.h"
#include "ui/message_prompt.h"
#include "ui/text_screen.h"
#include "ui/text_window.h"
#include "ui/word_wrap.h"

namespace removecb {

namespace {

// How long an Escape waits for the rest of a sequence (Alt+key, arrows).
constexpr int kEscapeWaitMs = 30;

bool HasButtons(const Form& form) {
  return std::any_of(form.def().controls.begin(), form.def().controls.end(),
                     [](const ControlDef& c) { return c.kind == ControlKind::Button; });
}

struct NamedKey {
  const char* name;
  int code;
};
constexpr NamedKey kNamedKeys[] = {
    {"enter", kVkReturn}, {"esc", kVkEscape}, {"space", kVkSpace}, {"tab", kVkTab}};

}  // namespace

// Unattended, the terminal gets -1, which is no terminal, so it stays inactive and the user's
// settings are left alone.
ConsoleWindowSystem::ConsoleWindowSystem(int inputFd, std::ostream& out, ConsoleChoices choices)
    : inputFd_(inputFd), out_(out), choices_(choices), terminal_(choices.unattended ? -1 : inputFd) {}

ScreenSize ConsoleWindowSystem::screenSize() { return kTextScreen; }

Form* ConsoleWindowSystem::active() const { return shown_.empty() ? nullptr : shown_.back(); }

void ConsoleWindowSystem::print(std::string_view ansi) { out_ << AnsiToUtf8(ansi) << '\n'; }

void ConsoleWindowSystem::printWrapped(std::string_view ansi) {
  for (const std::string& line : WrapWords(ansi, choices_.width)) print(line);
}

bool ConsoleWindowSystem::interruptedSince(int seen) const {
  return choices_.interrupts && choices_.interrupts->count() != seen;
}

void ConsoleWindowSystem::show(Form& form) {
  // Taking the form out first keeps it in the list once and puts it at the back, which makes it
  // the active one.
  std::erase(shown_, &form);
  shown_.push_back(&form);
  // With the record of the last drawing gone, draw prints the whole window even if nothing changed
  // since.
  drawn_.erase(&form);
  out_ << '\n';
  if (choices_.dryRun) print("[Dry run: nothing on the machine is changed]");
  draw(form, {});
  hint(form);
}

void ConsoleWindowSystem::hide(Form& form) {
  std::erase(shown_, &form);
  drawn_.erase(&form);
}

// Only the order changes: nothing is printed, and a form that is not shown stays out of the list.
void ConsoleWindowSystem::activate(Form& form) {
  if (std::find(shown_.begin(), shown_.end(), &form) == shown_.end()) return;
  std::erase(shown_, &form);
  shown_.push_back(&form);
}

void ConsoleWindowSystem::repaint(Form& form, std::string_view control) {
  if (std::find(shown_.begin(), shown_.end(), &form) == shown_.end()) return;
  int index = control.empty() ? -1 : form.indexOf(control);
  if (index < 0) return draw(form, {});
  std::vector<int> lines{ControlLine(form, index)};
  for (char c : form.controls()[static_cast<size_t>(index)].text)
    if (c == '\n') lines.push_back(lines.back() + 1);
  draw(form, lines);
}

// The terminal scrolls: repainting a control adds only its lines that
// changed, so a status line set part by part shows up once.
void ConsoleWindowSystem::draw(Form& form, const std::vector<int>& only) {
  std::vector<std::string> lines = DrawWindow(form);
  std::vector<std::string>& before = drawn_[&form];
  // A window drawn again as it stands adds nothing.
  if (lines == before) return;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!only.empty()) {
      if (std::find(only.begin(), only.end(), static_cast<int>(i)) == only.end()) continue;
      if (i < before.size() && before[i] == lines[i]) continue;
    }
    print(lines[i]);
  }
  before = lines;
  out_.flush();
}

void ConsoleWindowSystem::hint(const Form& form) {
  if (!HasButtons(form) || choices_.unattended) return;
  if (terminal_.active())
    printWrapped("Keys: Tab moves; Space or Enter presses [> <]; Alt+letter presses (letter).");
  else
    printWrapped("Type a button's name, a key (a letter, space, enter, esc, tab) or close, then Enter.");
  out_.flush();
}

void ConsoleWindowSystem::beep() { out_ << '\a' << std::flush; }

void ConsoleWindowSystem::inputEnded() const {
  throw ProgramEnd{Outcome::Script, "the input ended while the program waited for the user"};
}

// False covers a timeout, a signal and a failure alike; only ended_ tells that no more input will
// come. EINTR and EAGAIN do not set it, so the caller can look at the request count and try again.
bool ConsoleWindowSystem::readInput(int timeoutMs) {
  pollfd ready{.fd = inputFd_, .events = POLLIN, .revents = 0};
  if (poll(&ready, 1, timeoutMs) <= 0) return false;
  char buffer[256];
  ssize_t n = read(inputFd_, buffer, sizeof buffer);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) ended_ = true;
  if (n <= 0) return false;
  bytes_.append(buffer, static_cast<size_t>(n));
  return true;
}

std::optional<KeyEvent> ConsoleWindowSystem::nextKey(bool block) {
  // Requests are counted from here, so one that came before the call does not cut the wait short.
  const int seen = choices_.interrupts ? choices_.interrupts->count() : 0;
  for (;;) {
    if (!keys_.empty()) {
      KeyEvent key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_ && bytes_.empty()) {
      if (block) inputEnded();
      return std::nullopt;
    }
    if (block && interruptedSince(seen)) return std::nullopt;
    // Bytes still here are an unfinished sequence and get a short wait; without them the wait is
    // endless or none. If nothing follows, the decoder is told that the bytes are final: a lone
    // Escape stays in bytes_ in the round that reads it and becomes the Escape key in the next.
    int timeout = !bytes_.empty() ? kEscapeWaitMs : block ? -1 : 0;
    bool more = readInput(timeout);
    std::vector<KeyEvent> keys;
    bytes_.erase(0, DecodeKeys(bytes_, !more, keys));
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    if (!more && keys_.empty() && !block && bytes_.empty()) return std::nullopt;
  }
}

// An unfinished last line still counts: "a\nb" gives "a", then "b" once the input has ended, and
// the call after that throws.
std::optional<std::string> ConsoleWindowSystem::nextLine() {
  const int seen = choices_.interrupts ? choices_.interrupts->count() : 0;
  for (;;) {
    size_t end = bytes_.find('\n');
    if (end != std::string::npos) {
      std::string line = bytes_.substr(0, end);
      bytes_.erase(0, end + 1);
      return line;
    }
    if (ended_) {
      if (bytes_.empty()) inputEnded();
      return std::exchange(bytes_, {});
    }
    if (interruptedSince(seen)) return std::nullopt;
    readInput(-1);
  }
}

void ConsoleWindowSystem::deliver(Form& form, const KeyEvent& key) {
  if (target_) target_->key(form, key);
}

// The tests run in order: close, visible buttons, key names, then a single character. Without a
// target the line counts as taken, so the user is not told that it fits nothing.
bool ConsoleWindowSystem::deliverLine(Form& form, std::string_view line) {
  line = Trim(line);
  if (!target_) return true;
  if (AnsiEqualNoCase(line, "close")) {
    target_->close(form);
    return true;
  }
  const auto& controls = form.def().controls;
  for (size_t i = 0; i < controls.size(); ++i) {
    std::string name = ButtonLabel(form.controls()[i].text);
    // The brackets go, so a label "(O)K" matches a typed "ok".
    std::erase_if(name, [](char c) { return c == '(' || c == ')'; });
    if (controls[i].kind == ControlKind::Button && form.controls()[i].visible && AnsiEqualNoCase(line, name)) {
      target_->click(form, controls[i].name);
      return true;
    }
  }
  for (const NamedKey& named : kNamedKeys) {
    if (AnsiEqualNoCase(line, named.name)) {
      deliver(form, {named.code});
      return true;
    }
  }
  std::vector<KeyEvent> keys;
  // One byte has to make one key: "a" gives code 65, while a byte from 0x80 up gives no key and is
  // refused.
  if (line.size() != 1 || DecodeKeys(line, true, keys) != 1 || keys.empty()) return false;
  deliver(form, keys.front());
  return true;
}

void ConsoleWindowSystem::processEvents() {
  // Lines from a pipe are answers to come, not keys typed while the program
  // works.
  if (!terminal_.active()) return;
  while (auto key = nextKey(false)) {
    // Looked up for each key, as delivering the one before may have shown or hidden a window.
    Form* form = active();
    // Typed ahead: kept for the next box or window that waits.
    if (!form || form == busy_) {
      // Back at the front, so that the typed order is kept.
      keys_.push_front(*key);
      break;
    }
    deliver(*form, *key);
  }
}

void ConsoleWindowSystem::pressFocused(Form& form) {
  if (form.focus < 0 || !target_) return;
  const std::string& button = form.def().controls[static_cast<size_t>(form.focus)].name;
  print("(unattended: " + ButtonLabel(form.controls()[static_cast<size_t>(form.focus)].text) + ")");
  out_.flush();
  target_->click(form, button);
}

// Returns after one delivered event or a request; a key or line that meets no shown window is
// dropped and the wait goes on.
void ConsoleWindowSystem::waitForUser() {
  for (;;) {
    Form* form = active();
    if (choices_.unattended) {
      if (form) {
        busy_ = form;
        return pressFocused(*form);
      }
      inputEnded();
    }
    if (terminal_.active()) {
      std::optional<KeyEvent> key = nextKey(true);
      if (!key) return;  // a request came: the program looks at it
      if ((form = active())) {
        busy_ = form;
        return deliver(*form, *key);
      }
      continue;
    }
    std::optional<std::string> line = nextLine();
    if (!line) return;
    if (!(form = active())) continue;
    busy_ = form;
    if (deliverLine(*form, *line)) return;
    printWrapped("\"" + std::string(Trim(*line)) + "\" is no button or key of " + form->def().title + ".");
    hint(*form);
  }
}

int ConsoleWindowSystem::messageBox(std::string_view text, int style, std::string_view title) {
  out_ << '\n';
  print("-- " + std::string(title) + (choices_.dryRun ? " (dry run)" : "") + " --");
  // The bound includes text.size(), so empty text still passes through once and a break at the end
  // gives a blank last line.
  for (size_t at = 0; at <= text.size();) {
    size_t end = std::min(text.find('\n', at), text.size());
    printWrapped("  " + std::string(text.substr(at, end - at)));
    at = end + 1;
  }
  std::string prompt = AnsiToUtf8(PromptLine(style)) + ": ";
  out_ << prompt << std::flush;
  if (choices_.unattended) {
    const int answer = UnattendedAnswer(style, choices_.onError);
    print(std::string(AnswerLabel(answer)) + " (unattended)");
    out_.flush();
    return answer;
  }
  for (;;) {
    // Empty means that a request came, 0 that the input fits no button; anything else is the
    // answer.
    std::optional<int> answer;
    if (terminal_.active()) {
      if (std::optional<KeyEvent> key = nextKey(true)) answer = AnswerForKey(style, *key);
    } else if (std::optional<std::string> line = nextLine()) {
      answer = AnswerForLine(style, *line);
    }
    if (!answer) {
      // The box is modal: only a second request abandons it, unanswered.
      if (choices_.interrupts && choices_.interrupts->count() >= 2) {
        out_ << '\n' << std::flush;
        return 0;
      }
      continue;
    }
    if (*answer) {
      print(AnswerLabel(*answer));
      out_.flush();
      return *answer;
    }
    if (terminal_.active()) {
      beep();
    } else {
      out_ << prompt << std::flush;
    }
  }
}

}  // namespace removecb
