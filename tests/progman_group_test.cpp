// The order of the conversation that deletes a Program Manager group, the
// wait for the acknowledgement, and what is left pending.
#include "support/progman_group.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flow/program.h"
#include "host/host_platform.h"
#include "support/machine_dir.h"
#include "ui/answers_window_system.h"
#include "wrappers/window_system_wrapper.h"

namespace removecb {
namespace {

using ::testing::ElementsAreArray;

using Log = std::vector<std::string>;

// Each DDE call as "topic ...", "mode N", "timeout N", "execute ...", with the
// results the test chooses.
class RecordingDde final : public DdeClient {
 public:
  explicit RecordingDde(Log& log) : log_(log) {}
  // Left as they are, these stand for success; a test sets the ones that should fail before it
  // calls run().
  Err topicResult, modeResult, executeResult, closeResult;

  Err setLinkTopic(std::string_view window, std::string_view topic) override {
    return note("topic " + std::string(window) + " " + std::string(topic), topicResult);
  }
  // The same call opens and closes the conversation. Mode kLinkNone is the closing, with a result
  // of its own, so that a test can let the closing fail alone.
  Err setLinkMode(std::string_view, int mode) override {
    return note("mode " + std::to_string(mode), mode == kLinkNone ? closeResult : modeResult);
  }
  Err setLinkTimeout(std::string_view, int tenths) override { return note("timeout " + std::to_string(tenths), {}); }
  Err linkExecute(std::string_view, std::string_view command) override {
    return note("execute " + std::string(command), executeResult);
  }
  Err linkRequest(std::string_view, std::string_view item, std::string&) override {
    return note("request " + std::string(item), {});
  }

 private:
  // Logs before it returns the chosen result, so a failing call is in the log too.
  Err note(std::string what, Err result) {
    log_.push_back(std::move(what));
    return result;
  }
  Log& log_;
};

// Writes to the same log as RecordingDde, which puts the event passes and pointer changes in order
// among the DDE calls. Neither override passes its call on to the target.
class RecordingWindows final : public WindowSystemWrapper {
 public:
  RecordingWindows(WindowSystem& target, Log& log) : WindowSystemWrapper(target), log_(log) {}
  void processEvents() override { log_.push_back("events"); }
  void setPointer(Pointer p) override { log_.push_back(p == Pointer::Hourglass ? "hourglass" : "default"); }

 private:
  Log& log_;
};

// Seconds since midnight from a start, moved on only by idling, and round
// to 0 at midnight.
class SteppingClock final : public Clock {
 public:
  explicit SteppingClock(double start) : now_(start) {}
  FileTime localDateTime() override { return {}; }
  double secondsSinceMidnight() override { return now_; }
  void idle(double seconds) override {
    now_ += seconds;
    if (now_ >= 86400) now_ -= 86400;
    idled += seconds;
  }
  // The total idled does not go round at midnight, so it measures a wait that crosses it.
  double idled = 0;

 private:
  double now_;
};

class ProgmanGroupTest : public ::testing::Test {
 protected:
  // The default start is 10:00 (36000 s), far enough from midnight for the clock not to go round
  // in an ordinary wait.
  void run(double start = 36000) {
    SteppingClock clock(start);
    AnswersWindowSystem answers("answers", "");
    RecordingWindows windows(answers, log_);
    NullJournal journal;
    HostPlatform host(machine_.config(), answers, journal, {.instantClock = true});
    const Platform p = host.platform();
    // Kernel, version, files, registry and record come from the host; the DDE client, windows,
    // clock and journal are the test's own.
    UninstallProgram program(Platform{p.kernel, p.version, p.files, p.registry, dde_, windows, clock, journal, p.record});
    program.err.raise(kDeviceIoError);  // an earlier error does not count
    DeleteProgmanGroup(program, "Removec1", "Cram-Box 2.2");
    // Copied into the fixture, because the program and the clock end with this function.
    pending_ = program.err.number();
    waited_ = clock.idled;
  }
  // The log from the command on.
  Log afterExecute() const {
    // With no execute in the log this finds the end, and the result is an empty log.
    auto at = std::find_if(log_.begin(), log_.end(), [](const std::string& s) { return s.starts_with("execute"); });
    return Log(at, log_.end());
  }

  test::MachineDir machine_;
  Log log_;
  // Keeps a reference to log_, which is declared before it.
  RecordingDde dde_{log_};
  int pending_ = -1;
  double waited_ = 0;
};

// The topic, the mode and the command all fail, and the conversation still goes through to its
// closing. The failed command is followed by a single event pass in place of the timed wait.
TEST_F(ProgmanGroupTest, AFailingServerGetsTwentyTopicTriesAndOneWaitPass) {
  dde_.topicResult = kDdeNoResponse;
  dde_.modeResult = kDdeNoResponse;
  dde_.executeResult = kDdeNoResponse;
  run();
  Log expected = {"hourglass"};
  for (int i = 0; i < 20; ++i) expected.insert(expected.end(), {"topic Removec1 PROGMAN|PROGMAN", "events"});
  expected.push_back("mode 2");
  expected.insert(expected.end(), 20, "events");
  // The timeouts are in tenths of a second: 10 seconds for the command, 5 from then on.
  expected.insert(expected.end(), {"timeout 100", "execute [DeleteGroup(Cram-Box 2.2)]", "events", "timeout 50",
                                   "mode 0", "default"});
  EXPECT_THAT(log_, ElementsAreArray(expected));
  EXPECT_EQ(pending_, 0);
}

TEST_F(ProgmanGroupTest, AnAcknowledgedCommandIsFollowedByTheWholeWait) {
  run();
  ASSERT_GE(log_.size(), 3u);
  EXPECT_EQ(log_[1], "topic Removec1 PROGMAN|PROGMAN");
  EXPECT_EQ(log_[2], "events");
  EXPECT_EQ(log_[3], "mode 2") << "one try of the topic is enough";
  // The clock moves by idling alone, so the wait ends at the first reading past its 2.5 seconds;
  // the upper bound leaves room for the last idle step.
  EXPECT_GE(waited_, 2.5);
  EXPECT_LT(waited_, 2.6);
  const Log tail = afterExecute();
  ASSERT_GE(tail.size(), 4u);
  EXPECT_THAT(Log(tail.end() - 3, tail.end()), ElementsAreArray({"timeout 50", "mode 0", "default"}));
  EXPECT_EQ(pending_, 0);
}

// The refused command must not stay pending. Both it and the closing fail here, and the number
// left over is the closing's.
TEST_F(ProgmanGroupTest, OnlyClosingTheConversationLeavesAnErrorPending) {
  dde_.executeResult = kDdeWontPerform;
  dde_.closeResult = kDdeTimeout;
  run();
  EXPECT_THAT(afterExecute(), ElementsAreArray({"execute [DeleteGroup(Cram-Box 2.2)]", "events", "timeout 50",
                                                "mode 0", "default"}));
  EXPECT_EQ(pending_, kDdeTimeout.number);
}

TEST_F(ProgmanGroupTest, AWaitThatCrossesMidnightEndsAtTheFirstReadingAfterIt) {
  // One second before midnight. A 2.5 second wait would end at 86401.5, a reading that a clock
  // going round at 86400 does not give, so the fall back to about 0 has to end the wait after
  // roughly one second.
  run(86399.0);
  EXPECT_GT(waited_, 0.99);
  EXPECT_LT(waited_, 1.1);
}

}  // namespace
}  // namespace removecb
