// Keeps each file and folder in the undo archive before the run changes it:
// a change the archive could not keep is not made, and fails with the device
// error, so that the run stops before it as at any failed write.
#pragma once

#include <functional>

#include "platform/journal.h"
#include "wrappers/file_system_wrapper.h"
#include "wrappers/undo_archive.h"

namespace removecb {

// The error of a change that the archive could not keep.
inline constexpr Err kNotKept = kDeviceIoError;

class KeepingFiles final : public FileSystemWrapper {
 public:
  KeepingFiles(FileSystem& target, UndoArchive& archive, Journal& journal)
      : FileSystemWrapper(target), archive_(archive), journal_(journal) {}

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
  // Keeps the path (and its folder) for op; the error the change must
  // return when it may not be made.
  // The change will leave what leave makes of what is there now.
  Err keep(const char* op, std::string_view path, const std::function<PathState(PathState)>& leave,
           std::string_view detail = {});
  // Keeps a written file's path, which will hold content.
  Err keepWrite(std::string_view path, std::string_view content);
  // Keeps a copy's target, which will hold what the source holds now.
  Err keepCopy(std::string_view from, std::string_view to);

  UndoArchive& archive_;
  Journal& journal_;
};

// Tells the journal that the archive failed, and what was therefore left as it was.
void ReportNotKept(Journal& journal, const UndoArchive& archive, std::string_view what, const std::string& problem);

}  // namespace removecb
