// The routines whose cost grows with the machine: taking the product's line
// out of a large WIN.INI (beside a copy of the same file, the yardstick),
// and looking a name up in a large folder, the first time and after.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "flow/program.h"
#include "flow/readers.h"
#include "host/host_file_system.h"
#include "host/host_platform.h"
#include "host/machine.h"
#include "host/unique_fd.h"
#include "host/wine_registry.h"
#include "make_machine/machine_maker.h"
#include "support/ini_text.h"
#include "ui/answers_window_system.h"

using namespace removecb;
namespace fs = std::filesystem;

namespace {

constexpr const char* kWinIni = "C:\\WINDOWS\\WIN.INI";

// A machine from the machine maker in a folder of its own, gone at the end.
class BenchMachine {
 public:
  explicit BenchMachine(std::string_view name)
      : dir_(fs::temp_directory_path() / ("removecb-bench-" + std::to_string(getpid()) + "-" + std::string(name))) {
    fs::remove_all(dir_);
    machine::MakeMachine(dir_);
    std::string problem;
    if (!LoadMachine(dir_, config_, problem)) throw std::runtime_error(problem);
  }
  ~BenchMachine() { fs::remove_all(dir_); }
  BenchMachine(const BenchMachine&) = delete;
  BenchMachine& operator=(const BenchMachine&) = delete;

  const MachineConfig& config() const { return config_; }
  fs::path host(std::string_view windowsPath) const { return machine::HostPath(dir_, windowsPath); }

 private:
  fs::path dir_;
  MachineConfig config_;
};

std::string ReadHost(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteHost(const fs::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// Other programs' sections before the product's own, up to the size asked
// for; with look-alikes, each of them holds a "Version=2.2" line too.
std::string GrownWinIni(const std::string& made, size_t bytes, bool lookAlikes) {
  std::string sections;
  for (int i = 1; sections.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    sections += "[App" + n + "]\r\n";
    if (lookAlikes) sections += "Version=2.2\r\n";
    sections += "Path=C:\\APPS\\APP" + n + "\\\r\nOptions=Color=1;Sound=0;Window=Max\r\n\r\n";
  }
  const size_t programs = made.find("[Programs]");
  return made.substr(0, programs) + sections + made.substr(programs);
}

// The product's "Version=2.2" line out of WIN.INI, once an iteration, the
// file put back between iterations.
void BM_RemoveIniText(benchmark::State& state) {
  BenchMachine machine("winini");
  const fs::path winIni = machine.host(kWinIni);
  const std::string grown = GrownWinIni(ReadHost(winIni), static_cast<size_t>(state.range(0)) << 20, state.range(1));
  WriteHost(winIni, grown);
  AnswersWindowSystem windows("answers", "");
  NullJournal journal;
  HostPlatform host(machine.config(), windows, journal, {.instantClock = true});
  UninstallProgram program(host.platform());
  for (auto _ : state) {
    state.PauseTiming();
    WriteHost(winIni, grown);
    state.ResumeTiming();
    if (!RemoveIniText(program, kWinIni, "Version=2.2", {.sectionName = kWinIniSection}))
      state.SkipWithError("the removal failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * grown.size()));
}
BENCHMARK(BM_RemoveIniText)
    ->ArgNames({"MB", "lookalikes"})
    ->Args({1, 0})->Args({4, 0})->Args({16, 0})->Args({64, 0})
    ->Args({1, 1})->Args({2, 1})->Args({4, 1})
    ->Unit(benchmark::kMillisecond);

// The yardsticks: the same file copied as cp copies it, and the copy then
// flushed to the disk, as every replacement of a machine's file is.
void BM_CopyFile(benchmark::State& state) {
  BenchMachine machine("copy");
  const fs::path winIni = machine.host(kWinIni);
  const std::string grown = GrownWinIni(ReadHost(winIni), static_cast<size_t>(state.range(0)) << 20, false);
  WriteHost(winIni, grown);
  const fs::path copy = winIni.parent_path() / "COPY.INI";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(copy);
    state.ResumeTiming();
    fs::copy_file(winIni, copy);
    if (state.range(1)) {
      UniqueFd flushed(open(copy.c_str(), O_WRONLY | O_CLOEXEC));
      fsync(flushed.get());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * grown.size()));
}
// A prefix's system.reg of the size asked for, as Wine writes it: classes
// with a value each, the rest of the machine after them.
std::string GrownSystemReg(size_t bytes) {
  std::string text = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";
  for (int i = 1; text.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    const std::string branch = i % 2 ? "Software\\\\Classes\\\\.ext" : "System\\\\Devices\\\\Device";
    text += "\n[" + branch + n + "] 1703400000\n#time=1da36f0ba2e4000\n@=\"type" + n +
            "\"\n\"Data\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,1a,\\\n"
            "  1b,1c,1d,1e,1f,20\n";
  }
  return text;
}

// The product's association set and deleted in a prefix's system.reg: read,
// changed and rewritten twice, as a run does.
void BM_WineRegistryChange(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("removecb-bench-" + std::to_string(getpid()) + "-wine");
  fs::create_directories(dir);
  MachineConfig config;
  config.root = dir;
  config.registryFormat = RegistryFormat::Wine;
  const std::string grown = GrownSystemReg(static_cast<size_t>(state.range(0)) << 20);
  WriteHost(config.registryFile(), grown);
  for (auto _ : state) {
    WineRegistry registry(config);
    if (registry.setValue(kClassesRoot, ".zip", kRegSz, "Cram-Box_auto_file", 0) ||
        registry.deleteKey(kClassesRoot, ".zip"))
      state.SkipWithError("the change failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * grown.size()));
  fs::remove_all(dir);
}
BENCHMARK(BM_WineRegistryChange)->ArgName("MB")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CopyFile)
    ->ArgNames({"MB", "flushed"})
    ->ArgsProduct({{1, 4, 16, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A machine whose C:\WINDOWS holds that many more files, made once for
// every benchmark that asks for it.
const MachineConfig& LargeFolder(int64_t files) {
  static std::map<int64_t, std::unique_ptr<BenchMachine>> made;
  std::unique_ptr<BenchMachine>& machine = made[files];
  if (!machine) {
    machine = std::make_unique<BenchMachine>("folder-" + std::to_string(files));
    const fs::path windows = machine->host("C:\\WINDOWS\\");
    for (int64_t i = 0; i < files; ++i) std::ofstream(windows / ("F" + std::to_string(1000000 + i) + ".DAT"));
  }
  return machine->config();
}

// Look-ups once the folder has been read: the same cost at any size.
void BM_FindInLargeFolder(benchmark::State& state) {
  HostFileSystem files(LargeFolder(state.range(0)));
  std::string name;
  int64_t i = 0;
  for (auto _ : state) {
    // A name that is there, in other letters, and one that is not.
    std::string present = "c:\\windows\\f" + std::to_string(1000000 + i++ % state.range(0)) + ".dat";
    benchmark::DoNotOptimize(files.find(present, kMaskFiles, name));
    benchmark::DoNotOptimize(files.find("C:\\WINDOWS\\wininiCb.001", kMaskFiles, name));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FindInLargeFolder)->ArgName("files")->Arg(1000)->Arg(10000)->Arg(100000);

// The first look-up, which reads the folder: as a listing of it costs.
void BM_FirstFindInLargeFolder(benchmark::State& state) {
  const MachineConfig& config = LargeFolder(state.range(0));
  std::string name;
  for (auto _ : state) {
    HostFileSystem files(config);
    benchmark::DoNotOptimize(files.find("C:\\WINDOWS\\WIN.INI", kMaskFiles, name));
  }
}
BENCHMARK(BM_FirstFindInLargeFolder)
    ->ArgName("files")->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
