#include "ui/raw_terminal.h"

#include <csignal>
#include <cstdlib>
#include <iterator>

#include <termios.h>
#include <unistd.h>

namespace removecb {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Kept where a signal handler can reach them: one raw terminal at a time.
int gFd = -1;
termios gSaved{};
volatile sig_atomic_t gRaw = 0;
struct sigaction gPrevious[sizeof kEndingSignals / sizeof kEndingSignals[0]];

void Restore() {
  if (!gRaw) return;
  gRaw = 0;
  tcsetattr(gFd, TCSANOW, &gSaved);  // async-signal-safe
}

void RestoreAndEnd(int signal) {
  Restore();
  // Ends the program the way the signal would have.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

RawTerminal::RawTerminal(int fd) {
  if (gRaw || !isatty(fd) || tcgetattr(fd, &gSaved) != 0) return;
  termios raw = gSaved;
  // Keys one at a time and unechoed; Ctrl+C still interrupts.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  gFd = fd;
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = std::atexit(Restore) == 0;
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], nullptr, &gPrevious[i]);
    // A signal the program handles itself ends it the ordinary way, which
    // restores the terminal.
    if (gPrevious[i].sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RestoreAndEnd;
    sigemptyset(&action.sa_mask);
    sigaction(kEndingSignals[i], &action, nullptr);
  }
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &gPrevious[i], nullptr);
    return;
  }
  gRaw = 1;
  active_ = true;
}

RawTerminal::~RawTerminal() {
  if (!active_) return;
  Restore();
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &gPrevious[i], nullptr);
}

}  // namespace removecb
