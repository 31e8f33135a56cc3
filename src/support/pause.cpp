#include "support/pause.h"

#include <algorithm>

#include "flow/program.h"

namespace removecb {

namespace {
// Between clock readings the pause lets the processor rest this long at
// most, so a Cancel is seen within one poll.
constexpr double kLongestRest = 0.01;
constexpr double kShortestRest = 0.001;
}  // namespace

void Pause(Program& program, double seconds, bool pumpEvents) {
  WindowSystem& windows = program.os.windows;
  Clock& clock = program.os.clock;
  program.err.clear();
  windows.processEvents();
  double t0 = clock.secondsSinceMidnight();
  bool cancelled = false;
  for (;;) {
    if (pumpEvents) windows.processEvents();
    if (program.removec2.cancelRequested()) {
      program.pointer(Pointer::Default);
      cancelled = true;
      break;
    }
    double t1 = clock.secondsSinceMidnight();
    if (t1 > t0 + seconds || t1 < t0) break;
    clock.idle(std::clamp(t0 + seconds - t1, kShortestRest, kLongestRest));
  }
  program.os.journal.record(Event{"pause", {}}
                                .add("seconds", seconds)
                                .add("pump", pumpEvents)
                                .add("ended", std::string(cancelled ? "cancel" : "time")));
}

}  // namespace removecb
