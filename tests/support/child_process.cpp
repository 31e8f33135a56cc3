/*
 * Runs other programs for the tests, each in its own process group so that it can be stopped along
 * with whatever it started. Spawn does the fork and exec for both users: ChildProcess sends the
 * output to files and is waited for or stopped later, while OutputOf collects standard output
 * through a pipe and returns it once the program is done or ten seconds have passed.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace removecb::test {

namespace {

using Clock = std::chrono::steady_clock;

// An inherited variable that extra also sets is dropped, so no name appears with both values.
// Names are compared with their "=", which keeps PATH from matching PATHX.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> merged;
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || nameOf(x) == nameOf(entry);
    if (!replaced) merged.push_back(entry);
  }
  merged.insert(merged.end(), extra.begin(), extra.end());
  return merged;
}

// The pointers borrow from texts, which must stay alive and unchanged until exec. The null at the
// end is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// The child gets its own process group and the given descriptors as its
// standard output and error; standard input is /dev/null.
pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& extraEnv, int out, int err) {
  // Prepared before the fork, so that the child needn't allocate memory between fork and exec.
  std::vector<std::string> env = MergedEnvironment(extraEnv);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execvpe(args[0], args.data(), envp.data());
    // Reached only if exec failed. _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
  }
  // Set on both sides, so the group exists whichever process runs first.
  setpgid(pid, pid);
  return pid;
}

int OpenForWriting(const std::filesystem::path& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + path.string());
  return fd;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                           const std::filesystem::path& output, const std::filesystem::path& errors) {
  int out = OpenForWriting(output);
  int err = OpenForWriting(errors);
  pid_ = Spawn(argv, extraEnv, out, err);
  close(out);
  close(err);
}

ChildProcess::~ChildProcess() {
  // Once reaped, the process number may belong to someone else and must not be signalled.
  if (status_) return;
  kill(-pid_, SIGTERM);
  if (!wait(std::chrono::milliseconds(2000))) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (!status_) {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      // Death by a signal becomes 128 plus its number, so SIGTERM gives 143. The stored status
      // also answers later calls, since a child can be reaped only once.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

std::string OutputOf(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  int devNull = OpenForWriting("/dev/null");
  pid_t pid = Spawn(argv, extraEnv, pipeFds[1], devNull);
  // While the parent held this end open, the read below would never see the end of the output.
  close(pipeFds[1]);
  close(devNull);
  std::string output;
  auto deadline = Clock::now() + std::chrono::seconds(10);
  pollfd reader{.fd = pipeFds[0], .events = POLLIN, .revents = 0};
  // Waits at most 100 ms at a time, so that a silent child can't outlast the deadline.
  while (Clock::now() < deadline && poll(&reader, 1, 100) >= 0) {
    if (reader.revents == 0) continue;
    char buffer[4096];
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return output;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace removecb::test
