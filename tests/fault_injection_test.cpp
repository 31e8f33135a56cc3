// Every platform call of a whole 3.1 and 95 run fails in turn, once, and the
// user answers Abort, Retry or Ignore to whatever the program then asks: the
// machine stays whole after every run, and a second run finishes the job.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>

#include "platform/window_system.h"
#include "support/hostile_runs.h"

namespace removecb::testing {
namespace {

using machine::MachineOptions;
using machine::WindowsRelease;

// Each shard takes every sixth call, starting at its own number, so the six together cover each
// call once and can run side by side.
constexpr int kShards = 6;
// The errors take turns within a shard: in shard 0, calls 0, 6, 12 and 18 get the four in this
// order, and call 24 the first again.
constexpr std::array<Err, 4> kErrors = {kDeviceIoError, kDiskFull, kPermissionDenied, kPathFileAccessError};

struct Sweep {
  WindowsRelease release;
  int answer;
  int shard;
};

// GoogleTest wants names that are unique and made of letters and digits, so the parts are joined
// without spaces or signs.
std::string SweepName(const ::testing::TestParamInfo<Sweep>& info) {
  const Sweep& s = info.param;
  return std::string(s.release == WindowsRelease::Windows95 ? "Windows95" : "Windows31") +
         std::string(AnswerLabel(s.answer)) + "Shard" + std::to_string(s.shard);
}

// Measured once for each release in a process. References into a std::map stay valid when another
// entry is added, so the result may be kept.
const Baseline& BaselineOf(WindowsRelease release) {
  static std::map<WindowsRelease, Baseline> baselines;
  auto found = baselines.find(release);
  if (found == baselines.end()) found = baselines.emplace(release, MeasureBaseline({.windows = release})).first;
  return found->second;
}

bool Completed(const RunResult& r) {
  return r.end.outcome == Outcome::Completed || r.end.outcome == Outcome::CompletedDirsLeft;
}

class FaultInjection : public ::testing::TestWithParam<Sweep> {};

TEST_P(FaultInjection, EveryCallFailingInTurnLeavesTheMachineWholeAndASecondRunFinishes) {
  const Sweep& sweep = GetParam();
  const MachineOptions options{.windows = sweep.release};
  const Baseline& baseline = BaselineOf(sweep.release);
  int runs = 0, seconds = 0, violations = 0;
  for (int n = sweep.shard; n < baseline.platformCalls; n += kShards) {
    const Err error = kErrors[(n / kShards) % kErrors.size()];
    SCOPED_TRACE("call " + std::to_string(n) + " failing with " + std::to_string(error.number));
    // A fresh machine for each failing call, so that no run sees the damage of the one before.
    Sandbox box(options);
    // Lets n calls pass and fails just the next, so a Retry reaches a working platform.
    const FaultRule fault{.operation = "", .path = "", .error = error, .times = 1, .skip = n};
    RunResult first = RunAnsweringEverything(box, sweep.answer, {fault});
    ++runs;
    std::vector<std::string> found = Violations(box, baseline);
    // A run that stopped early must have its changes on record.
    if (!Completed(first))
      for (const std::string& v : ChangedWithoutRecord(box, baseline)) found.push_back(v);
    // This outcome means that the answers ran out while the program was still asking.
    if (first.end.outcome == Outcome::Script) found.push_back("the run did not end: " + first.end.reason);
    // The second run has no fault and answers Abort, so it must complete without running into a
    // failure of its own.
    if (!Completed(first)) {
      RunResult second = RunAnsweringEverything(box, kIdAbort);
      ++seconds;
      if (!Completed(second)) found.push_back("the second run ended " + std::string(OutcomeName(second.end.outcome)));
      for (const std::string& v : Violations(box, baseline)) found.push_back("after the second run: " + v);
      for (const std::string& v : Unfinished(box, baseline)) found.push_back("after the second run: " + v);
    }
    // ADD_FAILURE does not stop the test, so one sweep reports all the calls that go wrong.
    for (const std::string& v : found) ADD_FAILURE() << v;
    violations += static_cast<int>(found.size());
  }
  std::printf("fault sweep %s: %d calls of %d failed in turn, %d second runs, %d violations\n",
              SweepName({sweep, 0}).c_str(), runs, baseline.platformCalls, seconds, violations);
}

// Two releases, three answers and six shards make 36 sweeps.
std::vector<Sweep> AllSweeps() {
  std::vector<Sweep> sweeps;
  for (WindowsRelease release : {WindowsRelease::Windows31, WindowsRelease::Windows95})
    for (int answer : {kIdAbort, kIdRetry, kIdIgnore})
      for (int shard = 0; shard < kShards; ++shard) sweeps.push_back({release, answer, shard});
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, FaultInjection, ::testing::ValuesIn(AllSweeps()), SweepName);

}  // namespace
}  // namespace removecb::testing
