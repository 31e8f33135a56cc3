// Requests from outside the program to stop it: Ctrl+C at the terminal, or a
// request to end from the system. The program answers the first as the
// Cancel button and ends after its current step on the second.
#pragma once

#include <string>

namespace removecb {

class Interrupts {
 public:
  virtual ~Interrupts() = default;
  // How many requests came so far; it only grows.
  virtual int count() const = 0;
  // What the last one was, for people: "SIGINT".
  virtual std::string name() const = 0;
};

}  // namespace removecb
