/*
 * Checks the console's text interface from its parts up to the whole. Tables of cases go through
 * the functions that draw a window as lines, decode terminal bytes into virtual keys, and match a
 * key or typed line to a message box's buttons. ConsoleWindowSystem itself then reads from a pipe
 * and prints to a string stream. Test and console share one thread, so input has to be written, or
 * the pipe closed, before the call that waits for it.
 */
#include "ui/console_window_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "platform/outcome.h"
#include "support/recording_events.h"
#include "ui/key_decoder.h"
#include "ui/message_prompt.h"
#include "ui/text_window.h"
#include "windows/form_manager.h"
#include "windows/progress_window.h"
#include "windows/confirmation_window.h"

namespace removecb {
namespace {

using testing::RecordingTarget;
using testing::SmallFormDef;

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(TextWindow, DrawsTitleLabelsAndButtonsWithAccessKeysAndFocus) {
  Form confirm(ConfirmationWindowDefinition());
  std::string drawn = Joined(DrawWindow(confirm));
  EXPECT_NE(drawn.find("+=[ Uninstall Cram-Box ]="), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("Remove Cram-Box from your hard disk?"), std::string::npos) << drawn;
  // Parentheses mark the access key and the angle brackets the focus; a button without focus has
  // spaces in their place, so its width stays the same.
  EXPECT_NE(drawn.find("[>(Y)es<]"), std::string::npos) << "Yes has the focus\n" << drawn;
  EXPECT_NE(drawn.find("[ (N)o ]"), std::string::npos) << drawn;
  std::vector<std::string> lines = DrawWindow(confirm);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), lines[0].size()) << "a ragged frame:\n" << drawn;
}

TEST(TextWindow, StatusPartsReadAsOneLine) {
  Form progress(ProgressWindowDefinition());
  // The two labels are joined exactly as they stand: "Removing:" without a trailing space gives
  // "Removing:Cram-Box from Register". A path too long for the window is neither cut nor wrapped.
  struct Case {
    const char* action;
    const char* object;
    const char* shown;
  } cases[] = {
      {"Removing: ", "Cram-Box", "Removing: Cram-Box"},
      {"Removing:", "Cram-Box from Register", "Removing:Cram-Box from Register"},
      {"Backing up ", "C:\\WINDOWS\\Win.ini", "Backing up C:\\WINDOWS\\Win.ini"},
      {"Removing: ", "File: C:\\A VERY\\LONG\\PATH\\THAT\\RUNS\\PAST\\THE\\END\\OF\\THE\\LINE.DLL",
       "Removing: File: C:\\A VERY\\LONG\\PATH\\THAT\\RUNS\\PAST\\THE\\END\\OF\\THE\\LINE.DLL"},
  };
  for (const Case& c : cases) {
    progress.control("Label1").text = c.action;
    progress.control("Label2").text = c.object;
    std::vector<std::string> lines = DrawWindow(progress);
    // Looking only at the row of Label2 keeps a match elsewhere in the window from passing.
    int at = ControlLine(progress, progress.indexOf("Label2"));
    EXPECT_NE(lines[static_cast<size_t>(at)].find(c.shown), std::string::npos) << Joined(lines);
  }
  // A doubled ampersand is a literal one; a single one marks the letter after it as the access
  // key.
  EXPECT_EQ(ButtonLabel("&&Save &As"), "&Save (A)s");
}

TEST(KeyDecoder, TerminalBytesBecomeVirtualKeys) {
  // used is the count of bytes consumed; the rest must be offered again with what follows. A lone
  // escape byte gives 0 while more may come, and key 27 once final is set. The two sequences in
  // one string take 3 + 5 = 8 bytes. Byte 0x19 is 25, and 25 + 64 = 89 with ctrl. A two-byte
  // character is consumed without giving a key, so only the q after it counts.
  struct Case {
    const char* bytes;
    bool final;
    size_t used;
    std::vector<std::string> keys;  // code and modifiers
  } cases[] = {
      {"y", false, 1, {"89"}},
      {"N", false, 1, {"78 shift"}},
      {"\x1by", false, 2, {"89 alt"}},
      {"\r \t", false, 3, {"13", "32", "9"}},
      {"\x1b", false, 0, {}},  // Alt+key or a sequence may follow
      {"\x1b", true, 1, {"27"}},
      {"\x1b[A\x1b[15~", false, 8, {"38", "116"}},
      {"\x1b[1", false, 0, {}},
      {"\x19", false, 1, {"89 ctrl"}},
      {"\xC3\xA9q", false, 3, {"81"}},
  };
  for (const Case& c : cases) {
    std::vector<KeyEvent> keys;
    EXPECT_EQ(DecodeKeys(c.bytes, c.final, keys), c.used) << c.bytes;
    std::vector<std::string> seen;
    for (const KeyEvent& k : keys)
      seen.push_back(std::to_string(k.code) + (k.shift ? " shift" : "") + (k.ctrl ? " ctrl" : "") +
                     (k.alt ? " alt" : ""));
    EXPECT_EQ(seen, c.keys) << c.bytes;
  }
}

TEST(MessagePrompt, OffersExactlyTheBoxsButtons) {
  // Enter takes the style's default button, here the second. Esc is offered only where the box has
  // a Cancel, as in the next line.
  EXPECT_EQ(PromptLine(292), "(Y)es (N)o, Enter = No");
  EXPECT_EQ(PromptLine(kMbOkCancel), "(O)K (C)ancel, Enter = OK, Esc = Cancel");
  EXPECT_EQ(PromptLine(306), "(A)bort (R)etry (I)gnore, Enter = Retry");
  // An answer of 0 means that the key fits no button. Escape gives 0 on a yes/no box, Cancel where
  // there is one, and OK on a box with OK alone. Alt with a letter counts as the letter.
  struct Case {
    int style;
    KeyEvent key;
    int answer;
  } keys[] = {
      {36, {'Y'}, kIdYes},          {36, {.code = 'N', .alt = true}, kIdNo},
      {36, {kVkEscape}, 0},        {kMbYesNoCancel, {kVkEscape}, kIdCancel},
      {306, {kVkReturn}, kIdRetry}, {36, {'C'}, 0},
      {kMbOk, {kVkEscape}, kIdOk},
  };
  for (const Case& c : keys) EXPECT_EQ(AnswerForKey(c.style, c.key), c.answer) << c.style << " " << c.key.code;
  // Lines are trimmed and match in any case, and an empty one takes the default button. A digit is
  // a button's id, but only if the box has that button: 306 takes "5" as Ignore and refuses "6",
  // which is Yes.
  struct LineCase {
    int style;
    const char* line;
    int answer;
  } lines[] = {
      {36, "y", kIdYes},      {36, " NO ", kIdNo},  {292, "", kIdNo},     {36, "cancel", 0},
      {kMbOkCancel, "esc", kIdCancel}, {306, "5", kIdIgnore}, {306, "6", 0}, {36, "maybe", 0},
  };
  for (const LineCase& c : lines) EXPECT_EQ(AnswerForLine(c.style, c.line), c.answer) << c.line;
}

// The console reading from a pipe, as when its input is not a terminal.
struct PipedConsole : ::testing::Test {
  // The console reads from fds[0] and the test writes to fds[1]. The test closes both; fds[1] is
  // -1 once type has closed it, so that TearDown does not close it again.
  int fds[2];
  std::ostringstream out;
  std::unique_ptr<ConsoleWindowSystem> console;
  RecordingTarget target;
  Form form{SmallFormDef("Removec1")};

  void SetUp() override {
    ASSERT_EQ(pipe(fds), 0);
    console = std::make_unique<ConsoleWindowSystem>(fds[0], out);
    console->setEventTarget(target);
  }
  void TearDown() override {
    close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  // Nobody reads while this writes, so the text has to fit in the pipe's buffer or the write would
  // block for good. With end set, the reader meets the end of input after the text.
  void type(std::string_view text, bool end = false) {
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    if (end) {
      close(fds[1]);
      fds[1] = -1;
    }
  }
};

TEST_F(PipedConsole, MessageBoxAsksAgainUntilTheLineFits) {
  type("maybe\nn\n");
  EXPECT_EQ(console->messageBox("Caf\xE9 closed.\nExit?", 36, "Uninstall Cram-Box"), kIdNo);
  std::string shown = out.str();
  // The program's single byte E9 is printed as UTF-8, and each line of the message is indented by
  // two spaces.
  EXPECT_NE(shown.find("-- Uninstall Cram-Box --\n  Caf\xC3\xA9 closed.\n  Exit?\n"), std::string::npos) << shown;
  size_t first = shown.find("(Y)es (N)o");
  EXPECT_NE(shown.find("(Y)es (N)o", first + 1), std::string::npos) << "asked a second time";
}

TEST_F(PipedConsole, LinesBecomeClicksKeysAndCloses) {
  console->show(form);
  type("yes\nspace\nq\nwhat now\nclose\n");
  console->processEvents();
  EXPECT_TRUE(target.seen.empty()) << "lines wait for the program to wait";
  // Four waits use up five lines: the fourth refuses "what now" and reads on to "close". A word
  // naming a button becomes a click, and "q", which names none, becomes key 81.
  for (int i = 0; i < 4; ++i) console->waitForUser();
  EXPECT_EQ(target.seen, (std::vector<std::string>{"click Removec1.Command1", "key Removec1 32",
                                                  "key Removec1 81", "close Removec1"}));
  EXPECT_NE(out.str().find("\"what now\" is no button or key"), std::string::npos);
}

TEST_F(PipedConsole, EndOfInputEndsTheProgramWhileItWaits) {
  console->show(form);
  // The closed pipe must end the wait with an exception; otherwise the console would wait for
  // input that cannot come.
  type("", true);
  try {
    console->waitForUser();
    FAIL() << "no end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.outcome, Outcome::Script);
  }
}

TEST_F(PipedConsole, RepaintAddsOnlyTheChangedLine) {
  Form progress(ProgressWindowDefinition());
  console->show(progress);
  size_t before = out.str().size();
  progress.control("Label1").text = "Removing: ";
  console->repaint(progress, "Label1");
  // Both labels share one status line, and its text is still what show printed.
  EXPECT_EQ(out.str().size(), before) << "nothing changed";
  progress.control("Label2").text = "Pkware Files";
  console->repaint(progress, "Label2");
  std::string added = out.str().substr(before);
  // One newline means that the status line alone was printed again, not the whole window.
  EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
  EXPECT_NE(added.find("Removing: Pkware Files"), std::string::npos) << added;
  console->beep();
  EXPECT_EQ(out.str().back(), '\a');
}

}  // namespace
}  // namespace removecb
