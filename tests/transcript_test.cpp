#include "wrappers/transcript_journal.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/clocks.h"
#include "wrappers/fan_out_journal.h"
#include "wrappers/instant_clock.h"
#include "wrappers/log_journal.h"

namespace removecb {
namespace {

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
  TranscriptJournal transcript(out, true);
  transcript.record(Event{"change", {}}.add("op", std::string("delete")).add("path", std::string("C:\\A")));
  transcript.record(Event{"dde", {}}.add("command", std::string("[x]")));
  EXPECT_EQ(out.str(),
            "{\"ev\":\"change\",\"op\":\"delete\",\"path\":\"C:\\\\A\",\"planned\":true}\n"
            "{\"ev\":\"dde\",\"command\":\"[x]\"}\n");
}

Event Change(const char* op, const char* path) {
  return Event{"change", {}}.add("op", std::string(op)).add("path", std::string(path));
}

Event Message(std::string text) { return Event{"msgbox", {}}.add("text", std::move(text)); }

TEST(Log, ListsChangesWithTheTimeAndSumsUpRemovedAndKept) {
  std::ostringstream out;
  RealClock real;
  InstantClock clock(real, 3600 * 14 + 60 * 5 + 9.5);
  LogJournal log(out, clock, false);
  FanOutJournal both;
  std::ostringstream transcriptOut;
  TranscriptJournal transcript(transcriptOut, false);
  both.add(log);
  both.add(transcript);
  both.record(Change("delete", "C:\\CB\\CB.EXE"));
  both.record(Message("Permission denied\nC:\\CB\\CB.DLL file can not be removed."));
  both.record(Message("\nC:\\CB\\OLD.HLP file not removed."));
  both.record(Message("Unable to remove directory C:\\CB\nopen or unknown file found."));
  both.record(Message("Cram-Box uninstalled."));
  both.record(Change("rmdir", "C:\\CB\\CB-ZIP\\"));
  both.record(Event{"end", {}}.add("outcome", std::string("completed-dirs-left")).add("status", 1LL));
  std::string text = out.str();
  EXPECT_NE(text.find("14:05:09  Removed: file C:\\CB\\CB.EXE\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Summary: completed-dirs-left (exit status 1)\n"
                      "Removed (2):\n  file C:\\CB\\CB.EXE\n  directory C:\\CB\\CB-ZIP\\\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Kept (3):\n"
                      "  C:\\CB\\CB.DLL: Permission denied; file can not be removed\n"
                      "  C:\\CB\\OLD.HLP: its date, time or size is not that of the installed file; file not removed\n"
                      "  C:\\CB: open or unknown file found.\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("uninstalled"), std::string::npos) << "other messages are not about what stayed";
  EXPECT_NE(transcriptOut.str().find("\"ev\":\"end\""), std::string::npos) << "the fan-out reached both";
}

TEST(Log, KeptFromTheDirectoryError) {
  KeptItem kept = KeptFromMessage("Error removing directory C:\\CB\\CB-ZIP");
  EXPECT_EQ(kept.path, "C:\\CB\\CB-ZIP");
  EXPECT_TRUE(KeptFromMessage("Uninstall Failed!\nPlease retry later").path.empty());
}

}  // namespace
}  // namespace removecb
