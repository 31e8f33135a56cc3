// The file system on Win32, by Windows paths in the ANSI code page, taken
// through the machine's path grammar (win32_path.h): no pattern ever matches
// several files. Listings go by ListsBefore (win32_listing.h).
#pragma once

#include <windows.h>

#include <map>

#include "platform/file_system.h"

namespace removecb {

class Win32FileSystem final : public FileSystem {
 public:
  ~Win32FileSystem() override;

  Err find(std::string_view pattern, unsigned mask, std::string& name) override;
  Err list(std::string_view directory, unsigned mask, std::vector<std::string>& names) override;
  bool listsBefore(std::string_view a, std::string_view b) override;
  Err attributes(std::string_view path, unsigned& attributes) override;
  Err setAttributes(std::string_view path, unsigned attributes) override;
  Err remove(std::string_view path) override;
  Err removeDirectory(std::string_view path) override;
  // Shared for reading only: a file that another program has open for
  // writing is in use (70).
  Err openForReading(std::string_view path, FileHandle& handle) override;
  // Another program has the file open without letting it be deleted.
  bool inUse(std::string_view path) override;
  Err close(FileHandle handle) override;
  void closeAll() override;
  Err length(std::string_view path, std::uint64_t& bytes) override;
  Err modified(std::string_view path, FileTime& time) override;
  Err readAll(std::string_view path, std::string& content) override;
  // A read-only file is refused (70) here: Windows lets an administrator
  // replace it.
  Err writeAll(std::string_view path, std::string_view content) override;
  Err copy(std::string_view from, std::string_view to) override;
  Err writeNew(std::string_view path, std::string_view content) override;
  Err copyToNew(std::string_view from, std::string_view to) override;
  Err makeDirectory(std::string_view path) override;
  Err setModified(std::string_view path, const FileTime& time) override;

 private:
  Err write(std::string_view path, std::string_view content, bool overwrite);

  std::map<FileHandle, HANDLE> open_;
  FileHandle lastHandle_ = 0;
};

}  // namespace removecb
