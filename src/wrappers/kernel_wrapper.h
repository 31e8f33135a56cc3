// Forwards every kernel call to another kernel, so that a decorator
// overrides only the calls it changes.
#pragma once

#include "platform/kernel.h"

namespace removecb {

// A subclass passes a call on by naming the base, as in KernelWrapper::tempFileName; the
// unqualified name would call its own override again. Wrappers can be stacked, since a wrapper is
// itself a Kernel.
class KernelWrapper : public Kernel {
 public:
  explicit KernelWrapper(Kernel& target) : target_(target) {}
  // Gives the next kernel in the stack, which may be another wrapper.
  Kernel& target() { return target_; }

  unsigned windowsDirectory(std::string& buffer, unsigned size) override {
    return target_.windowsDirectory(buffer, size);
  }
  std::uint32_t versionWord() override { return target_.versionWord(); }
  int profileString(std::string_view section, std::string_view key, std::string_view fallback,
                    std::string& buffer, int size) override {
    return target_.profileString(section, key, fallback, buffer, size);
  }
  int privateProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                           std::string& buffer, int size, std::string_view file) override {
    return target_.privateProfileString(section, key, fallback, buffer, size, file);
  }
  unsigned tempFileName(char drive, std::string_view prefix, unsigned unique, std::string& buffer) override {
    return target_.tempFileName(drive, prefix, unique, buffer);
  }

 private:
  // Not owned: the target must outlive this wrapper.
  Kernel& target_;
};

}  // namespace removecb
