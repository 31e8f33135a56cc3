// The transcript: every event as one JSON object a line, its kind first
// ("ev") and then its fields in order. Texts arrive in the ANSI code page and
// are written as UTF-8.
#pragma once

#include <ostream>
#include <string>

#include "platform/journal.h"

namespace removecb {

class TranscriptJournal final : public Journal {
 public:
  // Under a dry run every change is marked as planned.
  TranscriptJournal(std::ostream& out, bool dryRun) : out_(out), dryRun_(dryRun) {}
  void record(const Event& event) override;

 private:
  std::ostream& out_;
  bool dryRun_;
};

// One event as a JSON object, without the line end.
std::string JsonObject(const Event& event);

}  // namespace removecb
