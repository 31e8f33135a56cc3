// Reports each temporary file that the kernel made to the journal, as the
// file system's changes are reported.
#pragma once

#include "platform/journal.h"
#include "wrappers/kernel_wrapper.h"

namespace removecb {

class ObservedKernel final : public KernelWrapper {
 public:
  ObservedKernel(Kernel& target, Journal& journal) : KernelWrapper(target), journal_(journal) {}

  unsigned tempFileName(char drive, std::string_view prefix, unsigned unique, std::string& buffer) override;

 private:
  Journal& journal_;
};

}  // namespace removecb
