#include "flow/uninstall_run.h"

#include "flow/program.h"

namespace removecb {

void YesAction(Program& program) {
  // The confirmation window stays shown through the run's first pause; a
  // second run nested in the first would remove things twice over.
  if (program.runUnderWay) return;
  program.runUnderWay = true;
  program.run = RunState{};
}

}  // namespace removecb
