// make-machine: writes a machine directory with Cram-Box 2.2 installed.
#include <cctype>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "make_machine/machine_maker.h"

namespace {

constexpr std::string_view kUsage =
    "usage: make-machine [--windows 3.1|95] [--no-version-library] [--install-dir C:\\CB] DIR\n";

// Returns 2 for a bad command line, so that main can hand it straight back; a failure while
// writing the machine gives 1 instead.
int Usage(std::string_view problem) {
  std::cerr << "make-machine: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace removecb::machine;
  MachineOptions options;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // When an option that needs a value comes last, this is false and the argument falls through
    // to the "unknown or incomplete option" branch.
    const bool hasValue = i + 1 < argc;
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--windows" && hasValue) {
      const std::string_view release = argv[++i];
      if (release == "3.1") options.windows = WindowsRelease::Windows31;
      else if (release == "95") options.windows = WindowsRelease::Windows95;
      else return Usage("--windows takes 3.1 or 95");
    } else if (arg == "--no-version-library") {
      options.versionLibrary = false;
    } else if (arg == "--install-dir" && hasValue) {
      options.installDir = argv[++i];
      const std::string& d = options.installDir;
      // The size test must come first, as it guards the three indexed reads. "C:\" just passes;
      // "C:CB" and "C:/CB" fail on the third character. The cast keeps a negative char from
      // reaching isalpha, where it would be undefined behaviour.
      if (d.size() < 3 || d[1] != ':' || d[2] != '\\' || !std::isalpha(static_cast<unsigned char>(d[0])))
        return Usage("--install-dir takes a full path such as C:\\CB");
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown or incomplete option " + std::string(arg));
    } else if (dir.empty()) {
      // An empty argument also lands here and leaves dir empty, so it counts as missing after the
      // loop.
      dir = arg;
    } else {
      return Usage("one machine directory only");
    }
  }
  if (dir.empty()) return Usage("the machine directory is missing");
  try {
    MakeMachine(dir, options);
  } catch (const std::exception& e) {
    std::cerr << "make-machine: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
