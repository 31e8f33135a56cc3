// The program's one current error: a number (0 for none) and its text.
#pragma once

#include <string>

#include "platform/errors.h"

namespace removecb {

class PendingError {
 public:
  void clear() { number_ = 0; }
  // Passed over: a failing step leaves its error pending and the routine goes
  // on; a step that succeeds leaves an earlier error as it was.
  void keep(Err e) {
    if (e) number_ = e.number;
  }
  void raise(Err e) { number_ = e.number; }
  bool any() const { return number_ > 0; }
  int number() const { return number_; }
  bool is(Err e) const { return number_ == e.number; }
  std::string text() const { return std::string(ErrorText(number_)); }

 private:
  int number_ = 0;
};

}  // namespace removecb
