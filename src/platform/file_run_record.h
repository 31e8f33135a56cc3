// The run record kept as one file of a platform's file system, for a
// platform without a place of its own outside the machine's drives.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/run_record.h"

namespace removecb {

class FileRunRecord final : public RunRecordStore {
 public:
  // files must write whole files atomically, as every platform's do.
  FileRunRecord(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}

  Err read(std::string& text) override { return files_.readAll(path_, text); }
  Err write(std::string_view text) override { return files_.writeAll(path_, text); }
  Err erase() override {
    const Err e = files_.remove(path_);
    return e == kFileNotFound ? kNoError : e;
  }

 private:
  FileSystem& files_;
  std::string path_;
};

}  // namespace removecb
