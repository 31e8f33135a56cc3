// Programs that a test starts: each in its own process group, so that ending
// it ends whatever it started too, and never waited on without a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace removecb::test {

class ChildProcess {
 public:
  // extraEnv entries ("NAME=value") replace or add to the test's environment.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
               const std::filesystem::path& output = "/dev/null",
               const std::filesystem::path& errors = "/dev/null");
  // A group still running is sent SIGTERM, then SIGKILL.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status (128 + signal when killed), or none while it still runs.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  bool running() { return !wait(std::chrono::milliseconds(0)).has_value(); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a short program to its end (10 s at most) and gives its standard output.
std::string OutputOf(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});

// True when a program of that name is on PATH.
bool OnPath(const std::string& program);

}  // namespace removecb::test
