// Injected faults in the run record store: a failing call returns the rule's
// error and leaves the record as it was.
#pragma once

#include "wrappers/fault_plan.h"
#include "wrappers/run_record_wrapper.h"

namespace removecb {

class FaultyRunRecord final : public RunRecordWrapper {
 public:
  FaultyRunRecord(RunRecordStore& target, FaultPlan& plan) : RunRecordWrapper(target), plan_(plan) {}

  Err read(std::string& text) override {
    if (Err e = plan_.fault("readRecord", {})) return e;
    return RunRecordWrapper::read(text);
  }
  Err write(std::string_view text) override {
    if (Err e = plan_.fault("writeRecord", {})) return e;
    return RunRecordWrapper::write(text);
  }
  Err erase() override {
    if (Err e = plan_.fault("eraseRecord", {})) return e;
    return RunRecordWrapper::erase();
  }

 private:
  FaultPlan& plan_;
};

}  // namespace removecb
