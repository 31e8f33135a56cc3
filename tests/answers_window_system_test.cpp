/*
 * Runs AnswersWindowSystem on response files given as strings and checks which events reach a
 * recording target and which button each message box returns. The tests build it with make, show
 * or hide two small forms, then call processEvents, waitForUser or messageBox. These three take
 * entries from one list in file order, so the order of calls in a test decides which call meets
 * which entry. An entry that does not fit ends the program with a ProgramEnd, and ScriptEnd turns
 * that into its reason, which names the file and line.
 */
#include "ui/answers_window_system.h"

#include <gtest/gtest.h>

#include "platform/outcome.h"
#include "support/recording_events.h"

namespace removecb {
namespace {

using testing::RecordingTarget;
using testing::SmallFormDef;

struct AnswersFixture : ::testing::Test {
  Form confirmation{SmallFormDef("Removec1")};
  Form progress{SmallFormDef("RemoveC2")};
  RecordingTarget target;

  AnswersWindowSystem make(std::string_view content) {
    AnswersWindowSystem answers("run.txt", content);
    answers.setEventTarget(target);
    return answers;
  }
};

// The reason of the Script end, or "" when the call went through.
template <typename Call>
std::string ScriptEnd(Call call) {
  try {
    call();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.outcome, Outcome::Script);
    return end.reason;
  }
  // No searched text is found in "", so a call that wrongly goes through fails its caller's check.
  return "";
}

TEST_F(AnswersFixture, EventWaitsUntilItsWindowIsShownAndStopsAtAnAnswer) {
  // Names match in any case: "removec2" is reported below as RemoveC2, the form's own spelling.
  auto answers = make("key removec2 32 shift alt\nclick Removec1.command1\nyes\nclose Removec1\n");
  answers.load(progress);
  answers.show(confirmation);
  answers.processEvents();
  // The click behind the key is for a window already shown, yet it may not overtake the waiting
  // head.
  EXPECT_TRUE(target.seen.empty()) << "the head waits for RemoveC2";
  answers.show(progress);
  answers.processEvents();
  // Delivery stops before "yes", which is kept for the message box below.
  EXPECT_EQ(target.seen, (std::vector<std::string>{"key RemoveC2 32 shift alt", "click Removec1.Command1"}));
  EXPECT_EQ(answers.messageBox("Go on?", kMbYesNo, "t"), kIdYes);
  answers.hide(confirmation);
  answers.processEvents();
  EXPECT_EQ(target.seen.size(), 2u) << "a hidden window takes no events";
  answers.show(confirmation);
  answers.processEvents();
  EXPECT_EQ(target.seen.back(), "close Removec1");
}

TEST_F(AnswersFixture, AnswersInEveryWrittenForm) {
  // Words match in any case, and a digit is the button's id: "6" gives kIdYes, "2" gives
  // kIdCancel.
  struct Case {
    const char* entry;
    int style;
    int answer;
  } cases[] = {
      {"OK", kMbOk, kIdOk},         {"cancel", kMbOkCancel, kIdCancel},
      {"ABORT", kMbAbortRetryIgnore, kIdAbort}, {"Retry", kMbAbortRetryIgnore | kMbDefButton2, kIdRetry},
      {"ignore", 306, kIdIgnore},  {"6", 36, kIdYes},
      {"7", 292, kIdNo},           {"2", kMbYesNoCancel, kIdCancel},
  };
  for (const Case& c : cases) {
    auto answers = make(c.entry);
    EXPECT_EQ(answers.messageBox("q", c.style, "t"), c.answer) << c.entry;
  }
}

TEST_F(AnswersFixture, MessageBoxEndsTheProgramWhenTheEntryDoesNotFit) {
  struct Case {
    const char* content;
    int style;
    const char* reasonHas;
  } cases[] = {
      {"\n# first a comment\nretry\n", kMbYesNo, "run.txt:3: \"retry\""},
      {"cancel", 36, "run.txt:1:"},                       // no Cancel on a yes/no box
      {"8", kMbOk, "run.txt:1: \"8\": unknown entry"},     // answers go from 1 to 7
      {"click Removec1.Command1", kMbOk, "run.txt:1:"},   // an event where an answer is due
      {"yes please", kMbYesNo, "unknown entry"},
      {"# nothing but this", kMbOk, "run.txt: no entries left"},
  };
  for (const Case& c : cases) {
    auto answers = make(c.content);
    std::string reason = ScriptEnd([&] { answers.messageBox("Cancel Uninstall?", c.style, "t"); });
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << c.content << " gave: " << reason;
  }
}

TEST_F(AnswersFixture, WaitForUserDeliversOneEventForAShownWindowOnly) {
  auto answers = make("click Removec1.Command1\nkey Removec1 78\n");
  answers.show(confirmation);
  answers.waitForUser();
  EXPECT_EQ(target.seen, std::vector<std::string>{"click Removec1.Command1"});
  answers.hide(confirmation);
  // processEvents leaves an entry for a hidden window waiting; waitForUser ends the program, as
  // nothing could show the window meanwhile.
  EXPECT_NE(ScriptEnd([&] { answers.waitForUser(); }).find("run.txt:2:"), std::string::npos);

  auto answering = make("\n\nno\n");
  answering.show(confirmation);
  // "no" answers a message box, so it cannot serve as the event waited for.
  EXPECT_NE(ScriptEnd([&] { answering.waitForUser(); }).find("run.txt:3:"), std::string::npos);

  auto empty = make("");
  EXPECT_NE(ScriptEnd([&] { empty.waitForUser(); }).find("no entries left"), std::string::npos);
}

TEST_F(AnswersFixture, HandlerQuestionTakesTheEntryAfterTheEvent) {
  auto answers = make("key RemoveC2 32\nno\nclick RemoveC2.Command1\n");
  answers.show(progress);
  int answer = 0;
  target.onEvent = [&] {
    // The handler runs inside processEvents, so the key entry must already be off the list for
    // messageBox to meet "no". The size is 1 at the key and 2 at the click, which keeps the
    // question from being asked twice.
    if (target.seen.size() == 1) answer = answers.messageBox("Cancel Uninstall?", 292, "t");
  };
  answers.processEvents();
  EXPECT_EQ(answer, kIdNo);
  EXPECT_EQ(target.seen.back(), "click RemoveC2.Command1");
}

TEST_F(AnswersFixture, UnknownEntriesAndControlsAreReportedWhenReached) {
  auto answers = make("click Removec1.Command9\n");
  answers.show(confirmation);
  EXPECT_NE(ScriptEnd([&] { answers.processEvents(); }).find("run.txt:1:"), std::string::npos);

  // In turn: an unknown verb, a key without its code, an unknown modifier, a click without a
  // control, a close without a window.
  for (const char* bad : {"press Removec1", "key Removec1", "key Removec1 89 meta", "click Removec1",
                          "close"}) {
    auto parsed = make(std::string("OK\n") + bad);
    parsed.show(confirmation);
    EXPECT_EQ(parsed.messageBox("q", kMbOk, "t"), kIdOk) << "the bad line is not reached yet";
    EXPECT_NE(ScriptEnd([&] { parsed.processEvents(); }).find("run.txt:2:"), std::string::npos) << bad;
  }
}

TEST_F(AnswersFixture, LeftoversKeepTheirLinesWithoutComments) {
  auto answers = make("yes\n\n  # a note\nclick Removec1.Command1   # press Yes\nNO\ncaf\xC3\xA9\n");
  answers.messageBox("q", kMbYesNo, "t");
  // The spaces and comment after an entry are cut, its case is kept, and the UTF-8 pair C3 A9
  // becomes the single byte E9.
  EXPECT_EQ(answers.unusedEntries(), (std::vector<std::pair<int, std::string>>{
                                         {4, "click Removec1.Command1"}, {5, "NO"}, {6, "caf\xE9"}}))
      << "in the program's code page, as the journal takes texts";
}

TEST_F(AnswersFixture, UnloadedWindowIsForgotten) {
  auto answers = make("close Removec1\n");
  answers.show(confirmation);
  answers.unload(confirmation);
  // Loading alone does not bring back the shown state that unload dropped, so the close entry
  // keeps waiting.
  answers.load(confirmation);
  answers.processEvents();
  EXPECT_TRUE(target.seen.empty()) << "loaded anew, the window is hidden";
  EXPECT_EQ(answers.screenSize().width, 9600);
  EXPECT_EQ(answers.screenSize().height, 7200);
}

}  // namespace
}  // namespace removecb
