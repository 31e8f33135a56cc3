/*
 * Waits by reading the clock between short rests, handling events and watching for Cancel, then
 * journals how the wait ended.
 */
#include "support/pause.h"

#include "program/program.h"
#include "support/rest.h"

namespace removecb {

void Pause(Program& program, double seconds, EventPumping pumping) {
  WindowSystem& windows = program.os.windows;
  Clock& clock = program.os.clock;
  program.err.clear();
  windows.processEvents();
  double t0 = clock.secondsSinceMidnight();
  bool cancelled = false;
  for (;;) {
    if (pumping == EventPumping::EveryPass) windows.processEvents();
    if (program.progress.cancelRequested()) {
      program.pointer(Pointer::Default);
      cancelled = true;
      break;
    }
    double t1 = clock.secondsSinceMidnight();
    // A reading below the start means midnight has passed: from 86399.9 the clock drops to about
    // 0, and t0 + seconds might never be reached.
    if (t1 > t0 + seconds || t1 < t0) break;
    RestBeforeNextReading(clock, t0 + seconds - t1);
  }
  program.os.journal.record(PauseEvent(seconds, pumping == EventPumping::EveryPass, cancelled));
}

}  // namespace removecb
