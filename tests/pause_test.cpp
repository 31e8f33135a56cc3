// The pause on a clock the test drives: when it ends, and the order of the
// event processing, the Cancel test and the clock within a pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/pause.h"
#include "support/program_fixture.h"

namespace removecb::testing {
namespace {

using ::testing::ElementsAre;

// Gives the readings in order, each noted in the journal; past the last it
// moves a second a reading, so that a wrong pause still ends. onReading runs
// after the reading of that number (0 for the first).
class ScriptedClock final : public Clock {
 public:
  explicit ScriptedClock(std::vector<double> readings) : readings_(std::move(readings)) {}
  Journal* journal = nullptr;
  std::function<void(size_t)> onReading;

  FileTime localDateTime() override { return {}; }
  double secondsSinceMidnight() override {
    double now = taken_ < readings_.size() ? readings_[taken_] : readings_.back() + double(taken_ + 1 - readings_.size());
    if (journal) journal->record(Event{"clock", {}}.add("now", now));
    if (onReading) onReading(taken_);
    ++taken_;
    return now;
  }
  void idle(double) override {}
  size_t taken() const { return taken_; }

 private:
  std::vector<double> readings_;
  size_t taken_ = 0;
};

struct Paused {
  std::string ended;
  size_t readings;
};

// A pause on the fixture's program, with its progress window shown so that
// window events reach it.
Paused RunPause(ProgramFixture& f, ScriptedClock& clock, double seconds, EventPumping pumping) {
  clock.journal = &f.journal;
  f.program.forms.show(f.program.progress);
  Pause(f.program, seconds, pumping);
  std::vector<Event> pauses = f.seen().ofKind("pause");
  return {pauses.empty() ? "none" : pauses.back().text("ended"), clock.taken()};
}

// The journal from the pause on, as "clock 100", "click RemoveC2.Command1",
// "pointer default" and "pause cancel".
std::vector<std::string> PassTrace(const RunResult& seen) {
  std::vector<std::string> out;
  for (const Event& e : seen.events) {
    if (e.kind == "clock") out.push_back("clock " + std::to_string(std::lround(std::get<double>(*e.find("now")))));
    if (e.kind == "input") out.push_back(e.text("kind") + " " + e.text("window") + "." + e.text("control"));
    if (e.kind == "pointer") out.push_back("pointer " + e.text("shape"));
    if (e.kind == "pause") out.push_back("pause " + e.text("ended"));
  }
  return out;
}

TEST(Pause, EndsOnTimeAtMidnightOrOnceTheClockMoves) {
  struct Row {
    const char* name;
    double seconds;
    std::vector<double> readings;
    size_t readingsTaken;  // t0 included
  };
  const Row rows[] = {
      {"runs its time", 1.1, {100.0, 100.5, 101.0, 101.1, 101.2}, 5},
      {"ends only past its end", 0.25, {100.0, 100.25, 100.3}, 3},
      {"across midnight", 1.1, {86399.9, 86399.95, 0.05}, 3},
      {"zero seconds", 0.0, {100.0, 100.0, 100.0, 100.01}, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedClock clock(row.readings);
    ProgramFixture f({.clock = &clock});
    Paused p = RunPause(f, clock, row.seconds, EventPumping::EveryPass);
    EXPECT_EQ(p.ended, "time");
    EXPECT_EQ(p.readings, row.readingsTaken);
    EXPECT_THAT(f.seen().ofKind("pointer"), ::testing::IsEmpty());  // left as the caller had it
  }
}

TEST(Pause, OnlyTheExactStopTagEndsItEarly) {
  struct Row {
    const char* tag;
    const char* ended;
  };
  const Row rows[] = {{"stop", "cancel"}, {"Stop", "time"}, {"stop ", "time"}, {"STOP", "time"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    ScriptedClock clock({100.0, 100.5, 101.0, 101.5});
    ProgramFixture f({.clock = &clock});
    f.program.forms.load(f.program.progress);
    f.program.progress.control("Command1").tag = row.tag;
    f.program.pointer(Pointer::Hourglass);
    Paused p = RunPause(f, clock, 1.1, EventPumping::AtStart);
    EXPECT_EQ(p.ended, std::string(row.ended));
    if (p.ended == "cancel") {
      // The first pass: t0 is the only reading, and the pointer is the default.
      EXPECT_EQ(p.readings, 1u);
      EXPECT_THAT(PassTrace(f.seen()), ElementsAre("pointer hourglass", "clock 100", "pointer default", "pause cancel"));
    }
  }
}

TEST(Pause, PassProcessesEventsThenTestsCancelThenReadsTheClock) {
  // Cancel is clicked while the clock is read for t0: the pass's event
  // processing delivers the click, and the Cancel test ends the pause before
  // the clock is read again.
  ScriptedClock clock({100.0, 100.5, 101.0, 101.5});
  ProgramFixture f({.answers = "click RemoveC2.Command1\n", .clock = &clock});
  clock.onReading = [&](size_t n) {
    if (n == 0) f.program.forms.show(f.program.progress);
  };
  f.program.forms.load(f.program.progress);
  f.program.pointer(Pointer::Hourglass);
  clock.journal = &f.journal;
  Pause(f.program, 1.1, EventPumping::EveryPass);
  EXPECT_THAT(PassTrace(f.seen()),
              ElementsAre("pointer hourglass", "clock 100", "click RemoveC2.Command1", "pointer default", "pause cancel"));
}

TEST(Pause, ProcessesEventsAtItsStartEvenWithoutPumping) {
  struct Row {
    EventPumping pumping;
    bool shownBeforeStart;
    const char* ended;
    bool clickLeft;
  };
  const Row rows[] = {
      {EventPumping::AtStart, true, "cancel", false},  // delivered at the start, seen in the first pass
      {EventPumping::AtStart, false, "time", true},    // shown after the start: waits for the next pause
      {EventPumping::EveryPass, false, "cancel", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pumping == EventPumping::EveryPass ? "pumping" : "not pumping") +
                 (row.shownBeforeStart ? ", shown before" : ", shown after the start"));
    ScriptedClock clock({100.0, 100.5, 101.0, 101.5});
    ProgramFixture f({.answers = "click RemoveC2.Command1\n", .clock = &clock});
    f.program.forms.load(f.program.progress);
    if (row.shownBeforeStart) {
      f.program.forms.show(f.program.progress);
    } else {
      clock.onReading = [&](size_t n) {
        if (n == 0) f.program.forms.show(f.program.progress);
      };
    }
    clock.journal = &f.journal;
    Pause(f.program, 1.1, row.pumping);
    std::vector<Event> pauses = f.seen().ofKind("pause");
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0].text("ended"), row.ended);
    EXPECT_EQ(f.unusedAnswers().size(), row.clickLeft ? 1u : 0u);
  }
}

TEST(Pause, CreatesTheProgressWindowHiddenAndLeavesNoError) {
  ScriptedClock clock({100.0, 101.5});
  ProgramFixture f({.clock = &clock});
  f.program.err.raise(kPermissionDenied);
  Pause(f.program, 1.1, EventPumping::EveryPass);
  EXPECT_FALSE(f.program.err.any());
  EXPECT_TRUE(f.program.progress.loaded);
  EXPECT_FALSE(f.program.progress.visible);
  EXPECT_THAT(f.seen().windowOps(), ElementsAre("RemoveC2 load"));
}

}  // namespace
}  // namespace removecb::testing
