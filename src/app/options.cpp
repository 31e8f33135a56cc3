/*
 * Turns the command line into an Options value and holds the usage, help and version texts. The
 * host and Windows builds share one parser, and the Build argument decides which words it knows
 * and which texts are given out. Parsing goes through the words once, from left to right, and
 * stops at the first one it cannot use, with the reason in the caller's problem text. Rules that
 * join two options are tested after the last word, so their order on the command line does not
 * matter. Nothing is printed and no file is touched here; that is left to the caller.
 */
#include "app/options.h"

#include <map>

namespace removecb {

// A constant at namespace scope is private to its file unless declared extern beforehand, so the
// header has to be included above for main to reach this one.
const char* const kVersionText = "removecb 1.0.0 (Uninstall Cram-Box 2.2)";

namespace {

// Ends with a line break of its own; main adds another before the help, which makes the blank line
// between them.
constexpr std::string_view kHostUsage =
    "usage: removecb [--machine DIR] [--ui auto|gui|console] [--answers FILE]\n"
    "                [--transcript FILE] [--log FILE] [--clock real|instant]\n"
    "                [--dry-run] [--unattended [--on-error abort|ignore]]\n"
    "                [--help] [--version]\n";

// Leaves out --machine, --ui, --unattended and --on-error, which the parser knows only in the host
// build.
constexpr std::string_view kWindowsUsage =
    "usage: removecb [--answers FILE] [--transcript FILE] [--log FILE]\n"
    "                [--clock real|instant] [--dry-run] [--help] [--version]\n";

// Nothing ties this text to the parser, so a changed option or default has to be changed here by
// hand too. The default from REMOVECB_MACHINE is applied in main, not by the parser.
constexpr std::string_view kHostHelp =
    "Uninstall Cram-Box: removes Cram-Box 2.2 from a Windows 3.1 or Windows 95\n"
    "machine, as its own uninstaller does.\n"
    "\n"
    "The machine directory holds the machine's drives as folders (drive_c/ for\n"
    "C:), its settings in machine.ini and its registration database in\n"
    "registry.reg; or it is a Wine prefix, whose drives, settings and registry\n"
    "are its own. Nothing outside it is read or changed.\n"
    "\n"
    "  --machine DIR        the machine directory (default: $REMOVECB_MACHINE)\n"
    "  --ui auto|gui|console  real windows (X11), the terminal, or real windows\n"
    "                       when DISPLAY is set (auto, the default)\n"
    "  --answers FILE       a response file answers in the user's place\n"
    "  --transcript FILE    every action as JSON Lines; - for standard output\n"
    "  --log FILE           a log for people: each change, the answers, a summary\n"
    "  --clock real|instant instant: pauses end at once, as if their time passed\n"
    "  --dry-run            plan every change and make none; says so throughout\n"
    "  --unattended         no person: Yes to start, each message its default\n"
    "                       button; Abort/Retry/Ignore as --on-error says\n"
    "  --on-error abort|ignore  with --unattended: the answer to an error\n"
    "                       (default abort)\n"
    "  --help               this text\n"
    "  --version            the program's version\n"
    "\n"
    "Ctrl+C asks for Cancel as the Cancel button does; a second one ends the\n"
    "program after its current step (status 5).\n"
    "\n"
    "An uninstall that did not finish (a failure, an exit, a crash) leaves its\n"
    "record in DIR/removecb-run.journal; the next start offers to finish it.\n"
    "\n"
    "Exit status: 0 completed, 1 completed with directories left, 2 usage,\n"
    "3 refused (not installed), 4 declined, 5 cancelled, 6 failed,\n"
    "7 the response file ran out or did not fit.\n";

// A separate text, not a part of the host's: a change to an option both builds share has to be
// made in both.
constexpr std::string_view kWindowsHelp =
    "Uninstall Cram-Box: removes Cram-Box 2.2 from this Windows machine, as its\n"
    "own uninstaller does. File names are Windows paths.\n"
    "\n"
    "  --answers FILE       a response file answers in the user's place\n"
    "  --transcript FILE    every action as JSON Lines; - for standard output\n"
    "  --log FILE           a log for people: each change, the answers, a summary\n"
    "  --clock real|instant instant: pauses end at once, as if their time passed\n"
    "  --dry-run            plan every change and make none; says so throughout\n"
    "  --help               this text\n"
    "  --version            the program's version\n"
    "\n"
    "Exit status: 0 completed, 1 completed with directories left, 2 usage,\n"
    "3 refused (not installed), 4 declined, 5 cancelled, 6 failed,\n"
    "7 the response file ran out or did not fit.\n";

}  // namespace

std::string_view Usage(Build build) { return build == Build::Windows ? kWindowsUsage : kHostUsage; }
std::string_view Help(Build build) { return build == Build::Windows ? kWindowsHelp : kHostHelp; }

// Expects the words without the program's name. On failure the result is empty and problem says
// why; on success problem is left as it was. An option given twice keeps its last value: --log a
// --log b logs to b.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, Build build, std::string& problem) {
  Options options;
  // Needed because ignoreErrors set to false cannot tell "abort was asked for" from "nothing was
  // said".
  bool onErrorGiven = false;
  // The options that take any text share one branch below, which writes through these pointers
  // straight into the local options. A new one needs only a line here.
  std::map<std::string, std::string*> texts = {
      {"--answers", &options.answers},
      {"--transcript", &options.transcript},
      {"--log", &options.log},
  };
  const bool host = build == Build::Host;
  // In the Windows build the word is missing from the map and so ends as an unknown option.
  if (host) texts["--machine"] = &options.machine;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string word = args[i];
    std::string value;
    bool inlineValue = false;
    // Only words that begin with two dashes are split, and at the first equals sign: --log=a=b
    // gives --log with the value a=b.
    if (size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = word.substr(eq + 1);
      word = word.substr(0, eq);
      inlineValue = true;
    }
    // Takes the value after the equals sign, or else the next word, moving i on so that the loop
    // does not read that word as an option. A lone dash is taken like any other word, which is how
    // --transcript - works.
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        problem = word + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    // Parsing goes on after this, so a wrong word later in the line is still refused, even beside
    // --help.
    if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--version") {
      options.version = true;
    } else if (word == "--dry-run") {
      options.dryRun = true;
    } else if (host && word == "--unattended") {
      options.unattended = true;
    } else if (host && word == "--on-error") {
      if (!takeValue()) return std::nullopt;
      if (value == "abort") options.ignoreErrors = false;
      else if (value == "ignore") options.ignoreErrors = true;
      else {
        problem = "--on-error takes abort or ignore, not '" + value + "'";
        return std::nullopt;
      }
      onErrorGiven = true;
    } else if (auto text = texts.find(word); text != texts.end()) {
      if (!takeValue()) return std::nullopt;
      // Catches --log= and an empty argument. An empty text in Options means "not given", so
      // letting one through would silently drop the option.
      if (value.empty()) {
        problem = word + " needs a value";
        return std::nullopt;
      }
      *text->second = value;
    } else if (host && word == "--ui") {
      if (!takeValue()) return std::nullopt;
      if (value == "auto") options.ui = UiChoice::Auto;
      else if (value == "gui") options.ui = UiChoice::Gui;
      else if (value == "console") options.ui = UiChoice::Console;
      else {
        problem = "--ui takes auto, gui or console, not '" + value + "'";
        return std::nullopt;
      }
    } else if (word == "--clock") {
      if (!takeValue()) return std::nullopt;
      if (value == "real") options.instantClock = false;
      else if (value == "instant") options.instantClock = true;
      else {
        problem = "--clock takes real or instant, not '" + value + "'";
        return std::nullopt;
      }
    } else {
      // Quotes the argument as typed, with its equals sign and value, which word has lost by now.
      // No value has been taken on this path, so i still points at it.
      problem = "unknown option '" + args[i] + "'";
      return std::nullopt;
    }
  }
  // Tested after the loop, so --on-error may stand before --unattended.
  if (onErrorGiven && !options.unattended) {
    problem = "--on-error goes with --unattended";
    return std::nullopt;
  }
  if (options.unattended && !options.answers.empty()) {
    problem = "--unattended and --answers both take the user's place: give one";
    return std::nullopt;
  }
  return options;
}

}  // namespace removecb
