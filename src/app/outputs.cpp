/*
 * Checks the command line's file names against each other, opens the transcript and the log so
 * that a failure can be undone, and later tells which one lost a write. The opening goes in three
 * passes: names compared, files opened for appending, and only then emptied. An output not asked
 * for keeps a null stream, which later checks skip.
 */
#include "app/outputs.h"

#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

namespace removecb {

namespace {

namespace fs = std::filesystem;

// The link itself is looked at, so a dangling link counts as there and is not taken for a file
// made here.
bool Exists(const std::string& name) {
  std::error_code error;
  return fs::exists(fs::symlink_status(name, error));
}

// Standard output is one output, and a file is one however it is named.
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (a == "-" || b == "-") return false;
  std::error_code error;
  return fs::equivalent(a, b, error);
}

}  // namespace

bool Outputs::open(const Options& options, std::string& problem) {
  transcript_.name = options.transcript;
  log_.name = options.log;
  const std::vector<std::pair<const char*, const std::string*>> named = {
      {"--answers", &options.answers}, {"--transcript", &options.transcript}, {"--log", &options.log}};
  // Each pair is compared once: 0-1, 0-2, 1-2. Empty names are passed over, or two outputs not
  // asked for would count as one file.
  for (size_t i = 0; i < named.size(); ++i)
    for (size_t j = i + 1; j < named.size(); ++j)
      if (!named[i].second->empty() && !named[j].second->empty() && SameFile(*named[i].second, *named[j].second)) {
        problem = std::string(named[i].first) + " and " + named[j].first + " name the same file " + *named[j].second;
        return false;
      }

  // Opened without truncation first, so that one output that cannot be
  // opened leaves every other file as it was.
  Output* outputs[] = {&transcript_, &log_};
  for (Output* output : outputs) {
    if (output->name.empty()) continue;
    if (output->name == "-") {
      output->stream = &std::cout;
      continue;
    }
    // Asked before the open, which creates a missing file.
    output->made = !Exists(output->name);
    output->file = std::make_unique<std::ofstream>(output->name, std::ios::binary | std::ios::app);
    if (!*output->file) {
      problem = "cannot write " + output->what + " " + output->name;
      // Outputs not reached yet hold no file and are not marked as made, so the loop leaves them
      // alone.
      for (Output* opened : outputs) {
        if (opened->made && opened->file && *opened->file) fs::remove(opened->name);
        opened->file.reset();
        opened->stream = nullptr;
      }
      return false;
    }
    output->stream = output->file.get();
  }
  for (Output* output : outputs) {
    std::error_code error;
    // A pipe or a device has no size to cut, so only regular files are emptied.
    if (output->file && fs::is_regular_file(output->name, error)) fs::resize_file(output->name, 0, error);
  }
  return true;
}

std::string Outputs::failed() const {
  for (const Output* output : {&transcript_, &log_})
    if (output->stream && !*output->stream) return output->what + " " + output->name;
  return {};
}

}  // namespace removecb
