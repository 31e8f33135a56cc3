// Reports each change that the file system carried out to the journal.
#pragma once

#include "platform/journal.h"
#include "wrappers/file_system_wrapper.h"

namespace removecb {

class ObservedFiles final : public FileSystemWrapper {
 public:
  ObservedFiles(FileSystem& target, Journal& journal) : FileSystemWrapper(target), journal_(journal) {}

  Err setAttributes(std::string_view path, unsigned attributes) override;
  Err remove(std::string_view path) override;
  Err removeDirectory(std::string_view path) override;
  Err writeAll(std::string_view path, std::string_view content) override;
  Err copy(std::string_view from, std::string_view to) override;
  Err writeNew(std::string_view path, std::string_view content) override;
  Err copyToNew(std::string_view from, std::string_view to) override;
  Err makeDirectory(std::string_view path) override;
  Err setModified(std::string_view path, const FileTime& time) override;

 private:
  // Failed calls changed nothing and are not reported.
  Err reported(Err result, const char* op, std::string_view path, std::string_view to = {});

  Journal& journal_;
};

}  // namespace removecb
