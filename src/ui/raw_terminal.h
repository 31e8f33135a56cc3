// A terminal that hands over each key as it is typed, without echo. The
// terminal's own settings come back however the program ends: on
// destruction, at exit, and on the signals that end a program.
#pragma once

namespace removecb {

class RawTerminal {
 public:
  explicit RawTerminal(int fd);  // does nothing when fd is not a terminal
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
};

}  // namespace removecb
