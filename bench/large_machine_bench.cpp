// How long the host takes with a machine grown large: a registration
// database of many keys (the first query reads it, a deletion rewrites it),
// and a temporary name made beside thousands of taken ones. Prints the
// figures; asserts nothing.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "host/host_file_system.h"
#include "host/host_kernel.h"
#include "host/host_registry.h"
#include "host/machine.h"

using namespace removecb;
using Wall = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double SecondsSince(Wall::time_point start) {
  return std::chrono::duration<double>(Wall::now() - start).count();
}

// mkdtemp writes the real name over the X's, so the pattern has to be a writable string, and
// afterwards it is the path returned. The folder belongs to the caller, which removes it when it
// has its figures.
fs::path FreshMachine() {
  std::string pattern = (fs::temp_directory_path() / "removecb-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  fs::create_directories(fs::path(pattern) / "drive_c" / "WINDOWS" / "TEMP");
  return pattern;
}

MachineConfig Load(const fs::path& dir) {
  MachineConfig config;
  std::string problem;
  if (!LoadMachine(dir, config, problem)) throw std::runtime_error(problem);
  return config;
}

void LargeDatabase(int keys) {
  const fs::path dir = FreshMachine();
  {
    // The inner block ends the stream's life, so the text is flushed and closed before the machine
    // is loaded from it.
    std::ofstream out(dir / "registry.reg", std::ios::binary);
    out << "REGEDIT4\r\n\r\n";
    for (int i = 0; i < keys; ++i)
      out << "[HKEY_CLASSES_ROOT\\.e" << i << "]\r\n@=\"type" << i << "\"\r\n\r\n";
    // The key to be deleted stands after all the others.
    out << "[HKEY_CLASSES_ROOT\\Cram-Box_auto_file]\r\n@=\"Cram-Box Archive\"\r\n\r\n";
  }
  const MachineConfig config = Load(dir);
  HostRegistry registry(config);
  auto start = Wall::now();
  RegKey key = 0;
  // The file names .e0, .e1 and so on but no .zip, so this looks for a key that is not there. The
  // result is ignored: only the time counts.
  registry.openKey(kClassesRoot, ".zip", key);
  const double read = SecondsSince(start);
  start = Wall::now();
  const long deleted = registry.deleteKey(kClassesRoot, "Cram-Box_auto_file");
  const double rewrite = SecondsSince(start);
  std::printf("registry.reg of %6d keys: first query %.3f s, deletion and rewrite %.3f s (result %ld)\n", keys,
              read, rewrite, deleted);
  fs::remove_all(dir);
}

void CrowdedTemp(int taken) {
  const fs::path dir = FreshMachine();
  for (int i = 1; i <= taken; ++i) {
    char name[16];
    // Four hexadecimal digits at least: 20000 gives CB4E20.TMP, ten characters and a NUL, well
    // within the 16.
    std::snprintf(name, sizeof name, "CB%04X.TMP", i);
    std::ofstream(dir / "drive_c" / "WINDOWS" / "TEMP" / name);
  }
  const MachineConfig config = Load(dir);
  HostFileSystem files(config);
  HostKernel kernel(config, files);
  std::string buffer(260, '\0');
  const auto start = Wall::now();
  // The prefix is in lower case and the taken names in upper case, so they clash only where case
  // is ignored, as Windows ignores it.
  const unsigned number = kernel.tempFileName(0, "cb", 0, buffer);
  std::printf("temporary name beside %6d taken ones: %.3f s (number %u)\n", taken, SecondsSince(start), number);
  fs::remove_all(dir);
}

}  // namespace

int main() {
  // Each size doubles the one before: times that double too mean linear growth, times that grow
  // fourfold mean quadratic growth.
  for (int keys : {5000, 10000, 20000, 40000}) LargeDatabase(keys);
  for (int taken : {1000, 20000}) CrowdedTemp(taken);
}
