// The text outputs that the command line names, the transcript and the log:
// checked against each other and against the response file, opened only
// when every one of them can be, and watched for a write that fails.
#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "app/options.h"

namespace removecb {

class Outputs {
 public:
  // False, with a message for the user in problem, when two of the files
  // named are one file, or one cannot be opened; no file named is changed
  // then (one that was made here is removed again).
  bool open(const Options& options, std::string& problem);

  // Null when not asked for; "-" is standard output.
  std::ostream* transcript() { return transcript_.stream; }
  std::ostream* log() { return log_.stream; }

  // The first output that a write failed on ("the transcript FILE"); empty
  // when every write held.
  std::string failed() const;

 private:
  struct Output {
    std::string what;  // "the transcript", "the log"
    std::string name;
    std::unique_ptr<std::ofstream> file;
    std::ostream* stream = nullptr;
    bool made = false;  // the file was not there before
  };

  Output transcript_{"the transcript", {}, {}, nullptr, false};
  Output log_{"the log", {}, {}, nullptr, false};
};

}  // namespace removecb
