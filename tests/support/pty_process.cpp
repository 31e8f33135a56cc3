/*
 * Runs a program with its standard streams on a pseudo-terminal whose other end the test holds.
 * The constructor starts the child; waitFor and wait then pull its output through readSome into
 * output_, and the search position from_ decides where the next match begins. Output is collected
 * just while one of those two runs.
 */
#include "support/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace removecb::test {

PtyProcess::PtyProcess(const std::vector<std::string>& argv, int columns) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
  const std::string name = ptsname(master_);
  // With this side held open, the master does not report a hang-up once the program has exited.
  // O_NOCTTY keeps the terminal from becoming the test's own.
  slave_ = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open " + name);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  ioctl(slave_, TIOCSWINSZ, &size);
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // A new session has no controlling terminal, which TIOCSCTTY requires.
    setsid();
    int tty = open(name.c_str(), O_RDWR);
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    execvp(pointers[0], pointers.data());
    // _exit skips the exit handlers and stream buffers copied from the test process; wait then
    // reports 127.
    _exit(127);
  }
}

PtyProcess::~PtyProcess() {
  // A stored status means the child was already reaped, so its pid may belong to another process.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
  close(slave_);
}

void PtyProcess::readSome(int timeoutMs) {
  pollfd ready{.fd = master_, .events = POLLIN, .revents = 0};
  if (poll(&ready, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) output_.append(buffer, static_cast<size_t>(n));
}

bool PtyProcess::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (output_.find(text, from_) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    readSome(50);
  }
  // Moving past the match makes a repeated wait need a second occurrence: in "a? b? a?", waiting
  // for "a?" twice sets from_ to 2, then 8.
  from_ = output_.find(text, from_) + text.size();
  return true;
}

void PtyProcess::type(const std::string& keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    throw std::runtime_error("cannot type");
}

void PtyProcess::signal(int number) { kill(pid_, number); }

std::optional<int> PtyProcess::wait(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      // An exit code is kept as it is; death by signal 15 gives 128 + 15 = 143.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    readSome(20);  // keeps the program from blocking on a full terminal
  }
  readSome(0);
  return status_;
}

termios PtyProcess::settings() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

}  // namespace removecb::test
