// Injected faults in the kernel: a failing profile read gives the fallback,
// as a file that cannot be read does; a failing temporary name is none; a
// failing directory query reports nothing.
#pragma once

#include <algorithm>

#include "wrappers/fault_plan.h"
#include "wrappers/kernel_wrapper.h"

namespace removecb {

// The calls have no error code to return, so the rule's error only decides that a call fails; what
// the caller gets is fixed in each method.
class FaultyKernel final : public KernelWrapper {
 public:
  FaultyKernel(Kernel& target, FaultPlan& plan) : KernelWrapper(target), plan_(plan) {}

  // No path is offered, so only a rule without one can match. The buffer is left alone and zero is
  // the sole sign of failure.
  unsigned windowsDirectory(std::string& buffer, unsigned size) override {
    if (plan_.fault("windowsDirectory", {})) return 0;
    return KernelWrapper::windowsDirectory(buffer, size);
  }
  int profileString(std::string_view section, std::string_view key, std::string_view fallback, std::string& buffer,
                    int size) override {
    // The key is what a rule's path is compared with; the section is not seen by the plan.
    if (plan_.fault("profileString", key)) return Fallback(fallback, buffer, size);
    return KernelWrapper::profileString(section, key, fallback, buffer, size);
  }
  int privateProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                           std::string& buffer, int size, std::string_view file) override {
    // A rule may name either the file or the key.
    if (plan_.fault("privateProfileString", file, key)) return Fallback(fallback, buffer, size);
    return KernelWrapper::privateProfileString(section, key, fallback, buffer, size, file);
  }
  unsigned tempFileName(char drive, std::string_view prefix, unsigned unique, std::string& buffer) override {
    if (plan_.fault("tempFileName", prefix)) {
      // The buffer is made an empty string too, for a caller that reads it without checking the
      // result.
      if (!buffer.empty()) buffer[0] = '\0';
      return 0;
    }
    return KernelWrapper::tempFileName(drive, prefix, unique, buffer);
  }

 private:
  // Copies as much as fits with a closing NUL and returns the length without it: "default" with
  // size 5 and a buffer of 10 gives min(7, 4, 9) = 4, so "defa". The first test keeps both
  // subtractions from going below zero.
  static int Fallback(std::string_view fallback, std::string& buffer, int size) {
    if (size <= 0 || buffer.empty()) return 0;
    const size_t n = std::min({fallback.size(), static_cast<size_t>(size - 1), buffer.size() - 1});
    std::copy_n(fallback.begin(), n, buffer.begin());
    buffer[n] = '\0';
    return static_cast<int>(n);
  }

  FaultPlan& plan_;
};

}  // namespace removecb
