// The promises of a FileSystem, written once for every implementation. Each
// gives a FileSystemUnderTest: it makes a fresh machine by its own means and
// shows what the calls left on it. The cases know nothing of the platform:
// whatever only a platform can do (hold a file in use, list in its order)
// goes through this interface.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace removecb::test {

// A file of a fresh machine, or a directory when its path ends in "\".
struct MachineEntry {
  std::string path;
  std::string content;
  unsigned attributes = kAttrNormal;  // read-only, hidden, system, archive
  std::optional<FileTime> modified;   // local time; none: now
};

// Holds a file in use, as another program's open file does, until it goes.
class FileInUse {
 public:
  virtual ~FileInUse() = default;
};

class FileSystemUnderTest {
 public:
  virtual ~FileSystemUnderTest() = default;

  // Whether this machine's files can carry hidden, system and archive.
  virtual bool keepsAttributes() = 0;
  // Makes the machine (drive C:, and every drive an entry names) and gives
  // the file system to test. Called once.
  virtual FileSystem& start(const std::vector<MachineEntry>& entries) = 0;

  // What the machine holds now, by paths spelled as they are stored: a file's
  // content and an entry's attributes (none when there is no such entry), a
  // directory's names in listing order, without ".".
  virtual std::optional<std::string> content(std::string_view path) = 0;
  virtual std::optional<unsigned> attributes(std::string_view path) = 0;
  virtual std::vector<std::string> names(std::string_view directory) = 0;

  // The ways another program can hold a file in use, and one of them taken.
  virtual std::vector<std::string> inUseKinds() = 0;
  virtual std::unique_ptr<FileInUse> holdInUse(std::string_view path, std::string_view kind) = 0;

  // What must hold once a case is over, whatever it did.
  virtual void finish() {}
};

struct FileSystemImplementation {
  std::string name;
  std::function<std::unique_ptr<FileSystemUnderTest>()> make;
};

inline void PrintTo(const FileSystemImplementation& implementation, std::ostream* out) {
  *out << implementation.name;
}

inline std::string ImplementationName(const ::testing::TestParamInfo<FileSystemImplementation>& info) {
  return info.param.name;
}

class FileSystemContract : public ::testing::TestWithParam<FileSystemImplementation> {
 protected:
  using Names = std::vector<std::string>;

  void SetUp() override { machine_ = GetParam().make(); }
  void TearDown() override {
    if (files_) files_->closeAll();
    machine_->finish();
  }

  FileSystemUnderTest& machine() { return *machine_; }
  FileSystem& start(const std::vector<MachineEntry>& entries) { return *(files_ = &machine_->start(entries)); }
  FileSystem& files() { return *files_; }

  std::string found(std::string_view pattern, unsigned mask);
  Names listed(std::string_view directory, unsigned mask);
  std::string readBack(std::string_view path);
  unsigned attributesOf(std::string_view path);
  // A listing as this platform orders it: "." first when it is there.
  Names inListingOrder(Names names);

 private:
  std::unique_ptr<FileSystemUnderTest> machine_;
  FileSystem* files_ = nullptr;
};

}  // namespace removecb::test
