/*
 * Deletes a group by a DDE command sent through the link of the given window: set the topic, open
 * the link, send the command, wait, close the link. Errors do not stop the sequence; they are
 * cleared between steps, and only the command's own error shortens the wait.
 */
#include "support/progman_group.h"

#include <string>

#include "program/program.h"
#include "support/rest.h"

namespace removecb {

namespace {
constexpr const char* kTopic = "PROGMAN|PROGMAN";
constexpr int kTopicTries = 20;
constexpr int kOpeningPasses = 20;
constexpr int kCommandTimeout = 100;  // tenths of a second
constexpr int kDefaultTimeout = 50;
constexpr double kAcknowledgeWait = 2.5;
}  // namespace

void DeleteProgmanGroup(Program& program, std::string_view window, std::string_view groupName) {
  DdeClient& dde = program.os.dde;
  WindowSystem& windows = program.os.windows;
  Clock& clock = program.os.clock;
  PendingError& err = program.err;

  program.pointer(Pointer::Hourglass);
  err.clear();
  // Events are handled after each try, failed or not. After 20 failed tries the sequence still
  // goes on.
  for (int i = 0; i < kTopicTries; ++i) {
    err.keep(dde.setLinkTopic(window, kTopic));
    windows.processEvents();
    if (!err.any()) break;
    err.clear();
  }

  err.clear();
  err.keep(dde.setLinkMode(window, kLinkManual));
  for (int i = 0; i < kOpeningPasses; ++i) windows.processEvents();

  err.clear();
  err.keep(dde.setLinkTimeout(window, kCommandTimeout));
  // Drops an error from setting the timeout, which would otherwise end the wait below as if the
  // command had failed.
  err.clear();
  err.keep(dde.linkExecute(window, "[DeleteGroup(" + std::string(groupName) + ")]"));

  // Ends early when the command failed, or at midnight.
  double t0 = clock.secondsSinceMidnight();
  for (;;) {
    windows.processEvents();
    double t1 = clock.secondsSinceMidnight();
    if (t1 > t0 + kAcknowledgeWait || t1 < t0 || err.any()) break;
    RestBeforeNextReading(clock, t0 + kAcknowledgeWait - t1);
  }
  // A command that failed is waited for no longer than one pass.
  program.os.journal.record(PauseEvent(err.any() ? 0 : kAcknowledgeWait, true, false));

  err.clear();
  err.keep(dde.setLinkTimeout(window, kDefaultTimeout));
  err.keep(dde.setLinkMode(window, kLinkNone));
  program.pointer(Pointer::Default);
}

}  // namespace removecb
