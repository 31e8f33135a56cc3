/*
 * Wires a fresh machine directory, scripted answers and a recording journal into a host platform,
 * and builds the program on it. A test then runs single routines through call() and reads the
 * recorded events with seen().
 */
#include "support/program_fixture.h"

namespace removecb::testing {

namespace {
Platform WithClock(Platform platform, Clock* clock) {
  return Platform{platform.kernel, platform.version, platform.files, platform.registry,
                  platform.dde,    platform.windows, clock ? *clock : platform.clock, platform.journal,
                  platform.record};
}
}  // namespace

// The members are built in the order of the class, so machine, windows and journal exist before
// host uses them, and host before program.
ProgramFixture::ProgramFixture(FixtureChoices choices)
    : windows("answers", choices.answers),
      host(machine.config(), windows, journal, {.instantClock = true, .decorate = {.files = WithFaults(std::move(choices.faults))}}),
      program(WithClock(host.platform(), choices.clock)) {
  program.state.WinDir = "c:\\windows\\";
  program.state.DestDir = "C:\\CB\\";
  program.state.PkzipDir = "C:\\CB\\CB-ZIP\\";
  machine.makeDirectory("C:\\WINDOWS");
  machine.makeDirectory("C:\\CB\\CB-ZIP");
}

RunResult ProgramFixture::seen() const {
  RunResult result;
  result.events = journal.events;
  return result;
}

// Only ProgramEnd is caught; any other exception reaches the test.
std::optional<ProgramEnd> ProgramFixture::call(const std::function<void()>& routine) {
  try {
    routine();
  } catch (const ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

}  // namespace removecb::testing
