/*
 * Plays the user from a response file: window events and message box answers are taken from its
 * entries, strictly from the front. processEvents delivers events as long as the front entry fits
 * a shown window, waitForUser demands one such event, and messageBox demands an answer. Which
 * windows are loaded and shown therefore decides whether an entry can be used yet. An entry that
 * does not fit a demand, or a file that has run out, ends the program through a thrown ProgramEnd.
 */
#include "ui/answers_window_system.h"

#include <algorithm>

#include "common/ansi.h"
#include "platform/outcome.h"
#include "ui/text_screen.h"

namespace removecb {

namespace {

std::string ButtonList(int style) {
  std::string list;
  for (int i = 0; i < ButtonCount(style); ++i) {
    if (i) list += ", ";
    list += AnswerLabel(ButtonAnswer(style, i));
  }
  return list;
}

bool HasButton(int style, int answer) {
  for (int i = 0; i < ButtonCount(style); ++i)
    if (ButtonAnswer(style, i) == answer) return true;
  return false;
}

std::string Quoted(std::string_view ansi) { return "\"" + AnsiToUtf8(ansi) + "\""; }

}  // namespace

AnswersWindowSystem::AnswersWindowSystem(std::string fileName, std::string_view content)
    : fileName_(std::move(fileName)) {
  // The file is UTF-8; entries are kept in the program's code page, like
  // every text it reports.
  std::optional<std::string> ansi = Utf8ToAnsi(content);
  // Content that Utf8ToAnsi cannot convert is parsed as it stands.
  std::vector<ResponseEntry> entries = ParseResponseFile(ansi ? *ansi : content);
  entries_.assign(entries.begin(), entries.end());
}

AnswersWindowSystem::Window* AnswersWindowSystem::window(std::string_view name) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [&](const Window& w) { return AnsiEqualNoCase(w.form->name(), name); });
  return it == windows_.end() ? nullptr : &*it;
}

// Loading a window again changes nothing, so one already shown stays shown.
void AnswersWindowSystem::load(Form& form) {
  if (!window(form.name())) windows_.push_back({&form, false});
}

void AnswersWindowSystem::show(Form& form) {
  load(form);
  window(form.name())->shown = true;
}

void AnswersWindowSystem::hide(Form& form) {
  if (Window* w = window(form.name())) w->shown = false;
}

void AnswersWindowSystem::unload(Form& form) {
  std::erase_if(windows_, [&](const Window& w) { return w.form == &form; });
}

ScreenSize AnswersWindowSystem::screenSize() { return kTextScreen; }

// Does not return, and the callers rely on that: they go on as if the entry fitted. The text has
// the form file:line: "entry": reason.
void AnswersWindowSystem::misfit(const ResponseEntry& entry, const std::string& what) const {
  throw ProgramEnd{Outcome::Script,
                   fileName_ + ":" + std::to_string(entry.line) + ": \"" + AnsiToUtf8(entry.text) + "\": " + what};
}

void AnswersWindowSystem::ranOut(const std::string& what) const {
  throw ProgramEnd{Outcome::Script, fileName_ + ": no entries left; " + what};
}

// Null when no entry is left, when the front one is an answer, or when its window is not shown;
// the entry then stays in place. An invalid entry ends the program here.
Form* AnswersWindowSystem::shownWindowOfHead() {
  if (entries_.empty()) return nullptr;
  const ResponseEntry& head = entries_.front();
  if (head.kind == ResponseEntry::Kind::Invalid) misfit(head, head.problem);
  if (!head.isWindowEvent()) return nullptr;
  Window* w = window(head.window);
  return w && w->shown ? w->form : nullptr;
}

// The entry leaves the file before its handler runs: the handler may ask a
// question that takes the next one.
void AnswersWindowSystem::deliverHead(Form& form) {
  ResponseEntry entry = entries_.front();
  entries_.pop_front();
  // Without a target the entry is used up with no effect.
  if (!target_) return;
  switch (entry.kind) {
    case ResponseEntry::Kind::Click: {
      auto it = std::find_if(form.def().controls.begin(), form.def().controls.end(),
                             [&](const ControlDef& c) { return AnsiEqualNoCase(c.name, entry.control); });
      if (it == form.def().controls.end()) misfit(entry, form.name() + " has no control " + entry.control);
      // Passes the name as the form defines it, since the file may spell it in other letter case.
      target_->click(form, it->name);
      break;
    }
    case ResponseEntry::Kind::Key: target_->key(form, entry.key); break;
    case ResponseEntry::Kind::Close: target_->close(form); break;
    default: break;
  }
}

// Each pass uses up one entry, so the loop ends. An event for a window not shown yet waits at the
// front for a later call.
void AnswersWindowSystem::processEvents() {
  while (Form* form = shownWindowOfHead()) deliverHead(*form);
}

void AnswersWindowSystem::waitForUser() {
  if (entries_.empty()) ranOut("the program waits for a window event");
  Form* form = shownWindowOfHead();
  if (!form) {
    const ResponseEntry& head = entries_.front();
    misfit(head, head.isWindowEvent() ? "the window " + head.window + " is not shown"
                                      : "the program waits for a window event, not an answer");
  }
  deliverHead(*form);
}

int AnswersWindowSystem::messageBox(std::string_view text, int style, std::string_view) {
  // Built before the checks because both failures, no entry and a wrong one, report it.
  std::string question = "the message box " + Quoted(text) + " asks for one of " + ButtonList(style);
  if (entries_.empty()) ranOut(question);
  ResponseEntry entry = entries_.front();
  if (entry.kind == ResponseEntry::Kind::Invalid) misfit(entry, entry.problem);
  if (entry.kind != ResponseEntry::Kind::Answer || !HasButton(style, entry.answer)) misfit(entry, question);
  // Taken out only once it fits, so a refused entry still appears among the unused ones.
  entries_.pop_front();
  return entry.answer;
}

std::vector<std::pair<int, std::string>> AnswersWindowSystem::unusedEntries() const {
  std::vector<std::pair<int, std::string>> unused;
  for (const ResponseEntry& entry : entries_) unused.emplace_back(entry.line, entry.text);
  return unused;
}

}  // namespace removecb
