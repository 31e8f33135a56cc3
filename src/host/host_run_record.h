// The run record of a machine directory: DIR/removecb-run.journal, beside
// machine.ini and outside every drive folder.
#pragma once

#include <filesystem>

#include "host/machine_config.h"
#include "platform/run_record.h"

namespace removecb {

inline constexpr const char* kRunRecordName = "removecb-run.journal";

class HostRunRecord final : public RunRecordStore {
 public:
  explicit HostRunRecord(const MachineConfig& config) : root_(config.root) {}

  // A link, a FIFO or a directory in the record's place is never read nor
  // written: it is refused (75).
  Err read(std::string& text) override;
  Err write(std::string_view text) override;
  Err erase() override;

 private:
  std::filesystem::path root_;
};

}  // namespace removecb
