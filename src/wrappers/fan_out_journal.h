// Hands every event to several journals, in the order they were added.
#pragma once

#include <vector>

#include "platform/journal.h"

namespace removecb {

class FanOutJournal final : public Journal {
 public:
  void add(Journal& journal) { journals_.push_back(&journal); }
  void record(const Event& event) override {
    for (Journal* journal : journals_) journal->record(event);
  }

 private:
  std::vector<Journal*> journals_;
};

}  // namespace removecb
