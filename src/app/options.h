// The command line of removecb, in each build: the Linux build works on a
// machine directory and chooses its window system; the Windows build works
// on the machine it runs on, in its own windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace removecb {

enum class Build { Host, Windows };

enum class UiChoice { Auto, Gui, Console };

struct Options {
  // The Linux build's alone: the machine, the window system, no person.
  std::string machine;     // empty: $REMOVECB_MACHINE
  UiChoice ui = UiChoice::Auto;
  std::string answers;     // empty: none
  std::string transcript;  // "-": standard output
  std::string log;
  bool instantClock = false;
  bool dryRun = false;
  bool unattended = false;
  bool ignoreErrors = false;  // --on-error ignore; abort otherwise
  // The Linux build's alone: undoing a run.
  std::string keepRemoved;  // the archive a run keeps what it changes in; empty: none
  std::string restore;      // the archive to put back; empty: an uninstall
  bool force = false;       // a restore puts back over what changed since the run
  bool help = false;
  bool version = false;
};

// Nothing when the words do not fit the build's command line; problem says
// why.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, Build build, std::string& problem);

std::string_view Usage(Build build);
// --help: a line for each option, and what the program works on.
std::string_view Help(Build build);

extern const char* const kVersionText;

}  // namespace removecb
