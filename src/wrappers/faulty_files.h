// Injected faults: chosen file-system calls fail with a chosen error instead
// of reaching the file system.
#pragma once

#include <optional>
#include <vector>

#include "wrappers/fault_plan.h"
#include "wrappers/file_system_wrapper.h"

namespace removecb {

// Calls that return no error code, such as inUse and closeAll, are not overridden: they go
// straight to the target and the plan does not count them.
class FaultyFiles final : public FileSystemWrapper {
 public:
  // Rules of its own, or a plan it shares with other services' decorators.
  FaultyFiles(FileSystem& target, std::vector<FaultRule> rules)
      : FileSystemWrapper(target), own_(std::in_place, std::move(rules)), plan_(*own_) {}
  // With a shared plan own_ stays empty, and the plan must outlive this object. Its counts of
  // skipped and failed calls then run across the other decorators that use it.
  FaultyFiles(FileSystem& target, FaultPlan& plan) : FileSystemWrapper(target), plan_(plan) {}

  Err find(std::string_view pattern, unsigned mask, std::string& name) override;
  Err list(std::string_view directory, unsigned mask, std::vector<std::string>& names) override;
  Err attributes(std::string_view path, unsigned& attributes) override;
  Err setAttributes(std::string_view path, unsigned attributes) override;
  Err remove(std::string_view path) override;
  Err removeDirectory(std::string_view path) override;
  Err openForReading(std::string_view path, FileHandle& handle) override;
  Err close(FileHandle handle) override;
  Err length(std::string_view path, std::uint64_t& bytes) override;
  Err modified(std::string_view path, FileTime& time) override;
  Err readAll(std::string_view path, std::string& content) override;
  Err writeAll(std::string_view path, std::string_view content) override;
  Err copy(std::string_view from, std::string_view to) override;
  Err writeNew(std::string_view path, std::string_view content) override;
  Err copyToNew(std::string_view from, std::string_view to) override;
  Err makeDirectory(std::string_view path) override;
  Err setModified(std::string_view path, const FileTime& time) override;

 private:
  // The overrides go through this one call, so they work the same whether the plan is owned or
  // shared.
  Err fault(std::string_view operation, std::string_view path, std::string_view other = {}) {
    return plan_.fault(operation, path, other);
  }

  // Has to stay declared before plan_: members are initialized in the order of declaration, and
  // the first constructor binds plan_ to the plan held here.
  std::optional<FaultPlan> own_;
  FaultPlan& plan_;
};

}  // namespace removecb
