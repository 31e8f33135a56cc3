/*
 * Puts one handler on both signals for the lifetime of the object and gives back the former
 * actions at its end. Handler and object share only the two sig_atomic_t globals, which a handler
 * may write.
 */
#include "host/signal_interrupts.h"

#include <csignal>
#include <iterator>

namespace removecb {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr int kEndsAtOnce = 3;

volatile sig_atomic_t gCount = 0;
volatile sig_atomic_t gLast = 0;
struct sigaction gPrevious[std::size(kSignals)];

void Counted(int signal) {
  gLast = signal;
  if (gCount + 1 < kEndsAtOnce) {
    gCount = gCount + 1;
    return;
  }
  // Reached when gCount is already 2. The signal is blocked while its own handler runs, so the
  // raised one waits and takes the default action on return.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

SignalInterrupts::SignalInterrupts() {
  // Cleared before the handlers go in, so that a signal arriving during the loop still counts.
  gCount = 0;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = Counted;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for a key comes back to look at the count.
    action.sa_flags = 0;
    sigaction(kSignals[i], &action, &gPrevious[i]);
  }
}

SignalInterrupts::~SignalInterrupts() {
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
}

int SignalInterrupts::count() const { return gCount; }

std::string SignalInterrupts::name() const { return gLast == SIGTERM ? "SIGTERM" : "SIGINT"; }

}  // namespace removecb
