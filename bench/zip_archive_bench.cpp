// The archive of a run's removed files, committed after each member as a
// run keeps it: every commit writes the whole archive anew and flushes it,
// so a run of N changes costs about N * N / 2 members' copies. Beside it, the
// same members committed once at the end, the yardstick.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "archive/zip_archive.h"

using namespace removecb;
namespace fs = std::filesystem;

namespace {

// A folder of its own beside the system's temporary files, gone at the end.
class BenchFolder {
 public:
  BenchFolder() : dir_(fs::temp_directory_path() / ("removecb-bench-zip-" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
  }
  ~BenchFolder() { fs::remove_all(dir_); }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

// A small file of a Windows machine: a kilobyte of settings text.
ZipMember SmallMember(int i) {
  std::string content;
  while (content.size() < 1024) content += "Setting" + std::to_string(i) + "=" + std::to_string(content.size()) + "\r\n";
  return {"C/APPS/F" + std::to_string(1000000 + i) + ".INI", content, 0x20, {1995, 8, 24, 9, 30, 14}};
}

void Run(benchmark::State& state, bool commitEach) {
  BenchFolder folder;
  const int members = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(folder.path() / "kept.zip");
    state.ResumeTiming();
    std::string problem;
    auto archive = ZipArchive::create(folder.path() / "kept.zip", problem);
    for (int i = 0; archive && i < members; ++i) {
      if (!archive->put(SmallMember(i), problem) || (commitEach && !archive->commit(problem))) archive.reset();
    }
    if (!archive || !archive->commit(problem)) state.SkipWithError(problem.c_str());
  }
  state.SetItemsProcessed(state.iterations() * members);
  state.counters["archive_KB"] = static_cast<double>(fs::file_size(folder.path() / "kept.zip")) / 1024;
}

void BM_CommitAfterEachPut(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_CommitAfterEachPut)->ArgName("members")->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_CommitOnceAtTheEnd(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_CommitOnceAtTheEnd)->ArgName("members")->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
