// A program run at a terminal of the test's own (a pseudo-terminal): what it
// prints is read back, keys are typed to it and signals sent as a person at
// that terminal would.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace removecb::test {

class PtyProcess {
 public:
  explicit PtyProcess(const std::vector<std::string>& argv, int columns = 80);
  // A program still running is killed.
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Reads until the output holds the text after the mark; false on time-out.
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Starts the next waitFor after everything read so far.
  void mark() { from_ = output_.size(); }
  void type(const std::string& keys);
  void signal(int number);
  // The exit status (128 + signal when killed), none on time-out.
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  const std::string& output() const { return output_; }
  // The terminal's settings now, as the program left them.
  termios settings() const;

 private:
  void readSome(int timeoutMs);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open to read the terminal's settings after the end
  std::string output_;
  size_t from_ = 0;
  std::optional<int> status_;
};

}  // namespace removecb::test
