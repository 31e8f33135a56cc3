/*
 * Decides for each call whether it fails, by trying the rules in order and counting down the skip
 * and times of those that match.
 */
#include "wrappers/fault_plan.h"

#include "common/ansi.h"

namespace removecb {

Err FaultPlan::fault(std::string_view operation, std::string_view path, std::string_view other) {
  ++calls_;
  for (FaultRule& rule : rules_) {
    if (rule.times == 0 || (!rule.operation.empty() && rule.operation != operation)) continue;
    bool matches = rule.path.empty() || AnsiEqualNoCase(rule.path, path) ||
                   (!other.empty() && AnsiEqualNoCase(rule.path, other));
    if (!matches) continue;
    // With skip 1 and times 2, the first matching call passes this rule, the next two fail and the
    // fourth passes. A skipped call still goes on to the later rules, which may fail it.
    if (rule.skip > 0) {
      --rule.skip;
      continue;
    }
    if (rule.times > 0) --rule.times;
    return rule.error;
  }
  return kNoError;
}

}  // namespace removecb
