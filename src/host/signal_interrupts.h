// SIGINT and SIGTERM as interrupt requests: counted, nothing else, so that
// whatever the program is doing finishes. A third request ends the program
// at once, as the signal would have.
#pragma once

#include "platform/interrupts.h"

namespace removecb {

class SignalInterrupts final : public Interrupts {
 public:
  // One at a time: the signals' handlers are the process's.
  SignalInterrupts();
  ~SignalInterrupts() override;
  SignalInterrupts(const SignalInterrupts&) = delete;
  SignalInterrupts& operator=(const SignalInterrupts&) = delete;

  int count() const override;
  std::string name() const override;
};

}  // namespace removecb
