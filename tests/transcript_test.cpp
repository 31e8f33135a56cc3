/*
 * Holds the transcript to its exact text: events go through a TranscriptJournal into a string
 * stream, or singly through JsonObject, and the result is compared whole. Field order, escapes and
 * line ends therefore all count.
 */
#include "wrappers/transcript_journal.h"

#include <gtest/gtest.h>

#include <sstream>


namespace removecb {
namespace {

// Numbers and booleans stand without quotes, and an event without fields is still a line of its
// own.
TEST(Transcript, WritesKindFirstThenFieldsInOrderWithJsonTypes) {
  std::ostringstream out;
  TranscriptJournal transcript(out, false);
  transcript.record(Event{"pause", {}}.add("seconds", 1.1).add("pump", true).add("ended", std::string("time")));
  transcript.record(Event{"end", {}}.add("outcome", std::string("declined")).add("status", 4LL));
  transcript.record(Event{"beep", {}});
  EXPECT_EQ(out.str(),
            "{\"ev\":\"pause\",\"seconds\":1.1,\"pump\":true,\"ended\":\"time\"}\n"
            "{\"ev\":\"end\",\"outcome\":\"declined\",\"status\":4}\n"
            "{\"ev\":\"beep\"}\n");
}

TEST(Transcript, EscapesTextsAndConvertsThemFromAnsi) {
  struct Case {
    std::string ansi;
    const char* json;
  } cases[] = {
      {"caf\xE9", "\"caf\xC3\xA9\""},                      // é
      {"Exit?\nYes", "\"Exit?\\nYes\""},                   // line feed
      {"say \"hi\" C:\\WIN", "\"say \\\"hi\\\" C:\\\\WIN\""},
      {"\x80 \x01\t", "\"\xE2\x82\xAC \\u0001\\t\""},      // euro sign, control characters
  };
  for (const Case& c : cases) {
    std::string line = JsonObject(Event{"msgbox", {}}.add("text", c.ansi));
    EXPECT_EQ(line, std::string("{\"ev\":\"msgbox\",\"text\":") + c.json + "}") << c.ansi;
  }
}

TEST(Transcript, DryRunMarksOnlyChangesAsPlanned) {
  std::ostringstream out;
  // The second argument turns on the dry run; "planned" then follows the fields of a change, while
  // the dde event stays unmarked.
  TranscriptJournal transcript(out, true);
  transcript.record(Event{"change", {}}.add("op", std::string("delete")).add("path", std::string("C:\\A")));
  transcript.record(Event{"dde", {}}.add("command", std::string("[x]")));
  EXPECT_EQ(out.str(),
            "{\"ev\":\"change\",\"op\":\"delete\",\"path\":\"C:\\\\A\",\"planned\":true}\n"
            "{\"ev\":\"dde\",\"command\":\"[x]\"}\n");
}

TEST(Transcript, LeavesNotesOutAndWritesListsAsArrays) {
  std::ostringstream out;
  TranscriptJournal transcript(out, false);
  // The note leaves no trace in the output, not even an empty line.
  transcript.record(Note("kept").add("path", std::string("C:\\A")));
  // Texts become an array of strings and Records an array of objects; an empty list is written as
  // [] and not left out.
  transcript.record(Event{"summary", {}}
                        .add("removed", Event::Texts{"C:\\A", "C:\\B\\"})
                        .add("kept", Event::Records{{{"path", "C:\\C"}, {"reason", "in-use"}}})
                        .add("registry", Event::Records{}));
  EXPECT_EQ(out.str(),
            "{\"ev\":\"summary\",\"removed\":[\"C:\\\\A\",\"C:\\\\B\\\\\"],"
            "\"kept\":[{\"path\":\"C:\\\\C\",\"reason\":\"in-use\"}],\"registry\":[]}\n");
}

}  // namespace
}  // namespace removecb
