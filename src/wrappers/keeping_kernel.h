// Keeps the temporary folder's time before the kernel makes a temporary
// file in it, and the file once made, so that an undo removes it.
#pragma once

#include "platform/file_system.h"
#include "platform/journal.h"
#include "wrappers/kernel_wrapper.h"
#include "wrappers/undo_archive.h"

namespace removecb {

class KeepingKernel final : public KernelWrapper {
 public:
  KeepingKernel(Kernel& target, FileSystem& files, UndoArchive& archive, Journal& journal)
      : KernelWrapper(target), files_(files), archive_(archive), journal_(journal) {}

  unsigned tempFileName(char drive, std::string_view prefix, unsigned unique, std::string& buffer) override;

 private:
  FileSystem& files_;
  UndoArchive& archive_;
  Journal& journal_;
};

}  // namespace removecb
