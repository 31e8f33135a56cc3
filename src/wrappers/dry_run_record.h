// The run record under a dry run: the machine's own record is read, and
// every later write or removal stays in memory.
#pragma once

#include <optional>
#include <string>

#include "wrappers/run_record_wrapper.h"

namespace removecb {

class DryRunRecord final : public RunRecordWrapper {
 public:
  using RunRecordWrapper::RunRecordWrapper;

  Err read(std::string& text) override {
    if (!planned_) return RunRecordWrapper::read(text);
    text = planned_->value_or(std::string());
    return planned_->has_value() ? kNoError : kFileNotFound;
  }
  Err write(std::string_view text) override {
    planned_ = std::string(text);
    return kNoError;
  }
  Err erase() override {
    planned_ = std::optional<std::string>();
    return kNoError;
  }

 private:
  // Set once the run changed the record: its planned text, or none when erased.
  std::optional<std::optional<std::string>> planned_;
};

}  // namespace removecb
