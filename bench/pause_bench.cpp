// How much processor a pause takes on the real clock, and how soon after a
// click on Cancel it ends. Prints the figures; asserts nothing.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/program.h"
#include "host/host_platform.h"
#include "host/machine.h"
#include "make_machine/machine_maker.h"
#include "support/pause.h"

using namespace removecb;
using Wall = std::chrono::steady_clock;

namespace {

// Draws nothing; a user clicks Cancel at a chosen moment, and the click is
// delivered at the first processing of events after it.
class ClickingWindows final : public WindowSystem {
 public:
  // Arms a single click. The form is kept by address, so it has to live until the click is
  // delivered.
  void clickCancelAt(Wall::time_point when, Form& progress) {
    clickAt_ = when;
    progress_ = &progress;
  }
  Wall::time_point clickedAt() const { return clickAt_; }

  void setEventTarget(EventTarget& target) override { target_ = &target; }
  void load(Form&) override {}
  void show(Form&) override {}
  void hide(Form&) override {}
  void unload(Form&) override {}
  void repaint(Form&, std::string_view) override {}
  void activate(Form&) override {}
  int messageBox(std::string_view, int, std::string_view) override { return kIdOk; }
  void beep() override {}
  void setPointer(Pointer) override {}
  void waitForUser() override {}
  ScreenSize screenSize() override { return {9600, 7200}; }
  // Nothing happens until a click is armed and its moment has come. The form is forgotten before
  // the click is passed on, so a handler that processes events again cannot deliver the same click
  // twice.
  void processEvents() override {
    if (progress_ == nullptr || Wall::now() < clickAt_) return;
    Form* form = progress_;
    progress_ = nullptr;
    target_->click(*form, "Command1");
  }

 private:
  EventTarget* target_ = nullptr;
  Form* progress_ = nullptr;
  Wall::time_point clickAt_{};
};

// User and system time of the whole process since it began, so a cost is the difference of two
// readings. A time of 2 s and 500000 microseconds counts as 2.5.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  const int pauses = argc > 1 ? std::atoi(argv[1]) : 5;
  const int cancels = argc > 2 ? std::atoi(argv[2]) : 20;
  const auto dir = std::filesystem::temp_directory_path() / ("removecb-bench-" + std::to_string(getpid()));
  machine::MakeMachine(dir);
  MachineConfig config;
  std::string problem;
  if (!LoadMachine(dir, config, problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  // The windows and the journal are declared before the host built on them, and the host before
  // the program, so each is destroyed after what uses it.
  ClickingWindows windows;
  NullJournal journal;
  HostPlatform host(config, windows, journal, {});
  UninstallProgram program(host.platform());
  // A person clicks only what is shown.
  program.forms.show(program.progress);

  const double cpu0 = CpuSeconds();
  const auto wall0 = Wall::now();
  for (int i = 0; i < pauses; ++i) Pause(program, 1.1, kFirstPauseFlag);
  const double wall = std::chrono::duration<double>(Wall::now() - wall0).count();
  const double cpu = CpuSeconds() - cpu0;

  std::vector<double> latencies;
  for (int i = 0; i < cancels; ++i) {
    // The click of the round before must not count as a Cancel already asked for in this one.
    program.progress.clearCancel();
    // The clicks fall at 100 ms, 113 ms and so on, 347 ms in the twentieth round, so they meet the
    // pause at different points of its waiting. Up to i = 76 (1088 ms) they come before its end at
    // 1.1 s.
    windows.clickCancelAt(Wall::now() + std::chrono::milliseconds(100 + 13 * i), program.progress);
    Pause(program, 1.1, kFirstPauseFlag);
    // Counted from the chosen moment, not from the delivery, so the wait for the next processing
    // of events is part of the figure.
    latencies.push_back(std::chrono::duration<double, std::milli>(Wall::now() - windows.clickedAt()).count());
  }
  std::sort(latencies.begin(), latencies.end());
  std::filesystem::remove_all(dir);

  std::printf("pauses: %d x 1.1 s, wall %.3f s, cpu %.4f s, cpu share %.3f%%\n", pauses, wall, cpu,
              100.0 * cpu / wall);
  // The latencies are sorted upwards by now: of 20, the median shown is the eleventh and the worst
  // is the last.
  std::printf("cancel to end of pause: median %.2f ms, worst %.2f ms over %d clicks\n",
              latencies[latencies.size() / 2], latencies.back(), cancels);
  return 0;
}
