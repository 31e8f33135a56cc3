#include "app/options.h"

#include <map>

namespace removecb {

const char* const kUsage =
    "usage: removecb [--machine DIR] [--ui auto|gui|console] [--answers FILE]\n"
    "                [--transcript FILE] [--log FILE] [--clock real|instant]\n"
    "                [--dry-run] [--help] [--version]\n"
    "An uninstall that did not finish leaves its record in DIR/removecb-run.journal;\n"
    "the next start offers to finish it.\n";

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& problem) {
  Options options;
  const std::map<std::string, std::string*> texts = {
      {"--machine", &options.machine},
      {"--answers", &options.answers},
      {"--transcript", &options.transcript},
      {"--log", &options.log},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string word = args[i];
    std::string value;
    bool inlineValue = false;
    if (size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = word.substr(eq + 1);
      word = word.substr(0, eq);
      inlineValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        problem = word + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--version") {
      options.version = true;
    } else if (word == "--dry-run") {
      options.dryRun = true;
    } else if (auto text = texts.find(word); text != texts.end()) {
      if (!takeValue()) return std::nullopt;
      if (value.empty()) {
        problem = word + " needs a value";
        return std::nullopt;
      }
      *text->second = value;
    } else if (word == "--ui") {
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
      problem = "unknown option '" + args[i] + "'";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace removecb
