// Which calls fail on purpose, shared by the decorators that inject faults
// into the platform's services, so that "the Nth call" counts every service.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace removecb {

struct FaultRule {
  static constexpr int kAlways = -1;
  std::string operation;  // the call's name: "remove", "copy", "setValue", ...; empty: every call
  std::string path;       // letter case does not count; empty: every path
  Err error;
  int times = kAlways;    // how many calls fail before the rule is spent
  int skip = 0;           // how many matching calls go through before the first fails
};

class FaultPlan {
 public:
  explicit FaultPlan(std::vector<FaultRule> rules = {}) : rules_(std::move(rules)) {}

  // The error of the first live rule for this call, spending one of its
  // times; none when the call goes through. other is a second path the call
  // names (a copy's target, a key's sub key).
  Err fault(std::string_view operation, std::string_view path, std::string_view other = {});
  // Every call asked about so far, failed or not.
  int calls() const { return calls_; }

 private:
  std::vector<FaultRule> rules_;
  int calls_ = 0;
};

}  // namespace removecb
