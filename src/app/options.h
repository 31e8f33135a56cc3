// The command line of removecb.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace removecb {

enum class UiChoice { Auto, Gui, Console };

struct Options {
  std::string machine;     // empty: $REMOVECB_MACHINE
  UiChoice ui = UiChoice::Auto;
  std::string answers;     // empty: none
  std::string transcript;  // "-": standard output
  std::string log;
  bool instantClock = false;
  bool dryRun = false;
  bool unattended = false;
  bool ignoreErrors = false;  // --on-error ignore; abort otherwise
  bool help = false;
  bool version = false;
};

// Nothing when the words do not fit; problem says why.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& problem);

extern const char* const kUsage;
// --help: the usage, a line for each option, and what a machine directory is.
extern const char* const kHelp;

}  // namespace removecb
