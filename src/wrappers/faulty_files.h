// Injected faults: chosen file-system calls fail with a chosen error instead
// of reaching the file system.
#pragma once

#include <string>
#include <vector>

#include "wrappers/file_system_wrapper.h"

namespace removecb {

struct FaultRule {
  static constexpr int kAlways = -1;
  std::string operation;  // the call's name: "remove", "copy", "openForReading", ...
  std::string path;       // letter case does not count; empty: every path
  Err error;
  int times = kAlways;    // how many calls fail before the rule is spent
};

class FaultyFiles final : public FileSystemWrapper {
 public:
  FaultyFiles(FileSystem& target, std::vector<FaultRule> rules)
      : FileSystemWrapper(target), rules_(std::move(rules)) {}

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

 private:
  // The error of the first live rule for this call, spending one of its
  // times; none when the call goes through.
  Err fault(std::string_view operation, std::string_view path, std::string_view other = {});

  std::vector<FaultRule> rules_;
};

}  // namespace removecb
