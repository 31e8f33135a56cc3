// The kernel of a run that changes nothing: a temporary file is made in the
// dry run's files only, and the profile functions read a file from there
// once the run has rewritten or deleted it.
#pragma once

#include "wrappers/dry_run_files.h"
#include "wrappers/kernel_wrapper.h"

namespace removecb {

class DryRunKernel final : public KernelWrapper {
 public:
  DryRunKernel(Kernel& target, DryRunFiles& files) : KernelWrapper(target), files_(files) {}

  int profileString(std::string_view section, std::string_view key, std::string_view fallback,
                    std::string& buffer, int size) override;
  int privateProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                           std::string& buffer, int size, std::string_view file) override;
  // The target only forms the names; the number is one free in the dry run's files.
  unsigned tempFileName(char drive, std::string_view prefix, unsigned unique, std::string& buffer) override;

 private:
  std::string windowsDirectoryText();
  // What the dry run's files hold of a profile file; false when the target's
  // own reading answers.
  bool readOverlaid(std::string_view file, std::string& content);

  DryRunFiles& files_;
  unsigned lastTempNumber_ = 0;
};

}  // namespace removecb
