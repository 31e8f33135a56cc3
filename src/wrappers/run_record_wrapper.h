// Forwards every call of a run record store to another one, so that a
// decorator overrides only the calls it changes.
#pragma once

#include "platform/run_record.h"

namespace removecb {

class RunRecordWrapper : public RunRecordStore {
 public:
  explicit RunRecordWrapper(RunRecordStore& target) : target_(target) {}
  RunRecordStore& target() { return target_; }

  Err read(std::string& text) override { return target_.read(text); }
  Err write(std::string_view text) override { return target_.write(text); }
  Err erase() override { return target_.erase(); }

 private:
  RunRecordStore& target_;
};

}  // namespace removecb
