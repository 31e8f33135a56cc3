// The file-system contract on this host: the host's file system over a fresh
// machine directory, and the dry run over it, seen through the dry run alone
// and leaving the disk exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "common/ansi.h"
#include "file_system_contract.h"
#include "host/clocks.h"
#include "host/host_file_system.h"
#include "support/disk_snapshot.h"
#include "support/lock_holder.h"
#include "support/machine_dir.h"
#include "wrappers/dry_run_files.h"

namespace removecb::test {
namespace {

namespace fs = std::filesystem;

// Supplies two machines to the shared contract cases and registers them as the suite's parameters.
// The host machine lays the entries out in a directory tree, returns a file system over it, and
// answers the checks by reading that tree directly. The dry-run machine reuses this setup but
// wraps the result, so its checks ask the wrapper instead. Its start also takes a snapshot of the
// tree, which finish compares with the disk once the case is over.
class HeldByLock final : public FileInUse {
 public:
  HeldByLock(const fs::path& file, LockHolder::Kind kind) : holder_(file, kind) {
    EXPECT_TRUE(holder_.locked()) << file;
  }

 private:
  LockHolder holder_;
};

// A machine directory made and read by host means.
class HostMachine : public FileSystemUnderTest {
 public:
  bool keepsAttributes() override { return keepsAttributes_; }

  FileSystem& start(const std::vector<MachineEntry>& entries) override {
    for (const MachineEntry& entry : entries) {
      // The drive comes from a path's prefix, so "d:\X" gives D; a path without a colon in second
      // place goes to C.
      const char drive = entry.path.size() > 1 && entry.path[1] == ':' ? ToAnsiUpper(entry.path[0]) : 'C';
      if (!dir_.config().drives.count(drive)) dir_.addDrive(drive);
      if (!entry.path.ends_with('\\')) {
        dir_.writeFile(entry.path, entry.content, FileSetup{entry.attributes, entry.modified});
        continue;
      }
      dir_.makeDirectory(entry.path);
      // Zero attributes skip the call, so such a directory needs no extended attributes from the
      // host. Otherwise a failure throws, rather than let a case run on a machine that lacks what
      // it asked for.
      if (entry.attributes && !SetHostAttributes(dir_.host(entry.path), entry.attributes))
        throw std::runtime_error("no extended attributes for " + entry.path);
    }
    // Built after the loop, when the configuration already holds every drive the entries added.
    host_ = std::make_unique<HostFileSystem>(dir_.config());
    return *host_;
  }

  std::optional<std::string> content(std::string_view path) override {
    // symlink_status does not follow links, so a symbolic link gives no content, just like a
    // directory or a missing path.
    if (!fs::is_regular_file(fs::symlink_status(dir_.host(path)))) return std::nullopt;
    return dir_.readFile(path);
  }
  std::optional<unsigned> attributes(std::string_view path) override {
    if (!dir_.exists(path)) return std::nullopt;
    return HostAttributes(dir_.host(path));
  }
  std::vector<std::string> names(std::string_view directory) override {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.host(directory))) {
      const std::string name = entry.path().filename();
      names.push_back(Utf8ToAnsi(name).value_or("(not UTF-8) " + name));
    }
    // directory_iterator promises no order, so the names are sorted by the host file system's own
    // rule. This needs start to have run.
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return host_->listsBefore(a, b); });
    return names;
  }

  std::vector<std::string> inUseKinds() override { return {"FLOCK", "FCNTL"}; }
  std::unique_ptr<FileInUse> holdInUse(std::string_view path, std::string_view kind) override {
    return std::make_unique<HeldByLock>(dir_.host(path), kind == "FLOCK" ? LockHolder::kFlock : LockHolder::kFcntl);
  }

 protected:
  MachineDir dir_;
  std::unique_ptr<HostFileSystem> host_;

 private:
  // Must stay declared after dir_, whose root this initializer reads.
  bool keepsAttributes_ = HostSupportsXattrs(dir_.root());
};

// The dry run over the host: what it did shows only through itself.
class DryRunMachine final : public HostMachine {
 public:
  FileSystem& start(const std::vector<MachineEntry>& entries) override {
    dry_ = std::make_unique<DryRunFiles>(HostMachine::start(entries), clock_);
    // Taken after the setup, so the entries themselves belong to the baseline.
    before_ = DiskSnapshot(dir_.root());
    return *dry_;
  }

  std::optional<std::string> content(std::string_view path) override {
    std::string content;
    const Err e = dry_->readAll(path, content);
    // Both codes mean absence; any other error fails the case without stopping it.
    if (e == kFileNotFound || e == kPathNotFound) return std::nullopt;
    EXPECT_EQ(e, kNoError) << path;
    return content;
  }
  std::optional<unsigned> attributes(std::string_view path) override {
    unsigned attributes = 0;
    const Err e = dry_->attributes(path, attributes);
    if (e == kFileNotFound || e == kPathNotFound) return std::nullopt;
    EXPECT_EQ(e, kNoError) << path;
    return attributes;
  }
  std::vector<std::string> names(std::string_view directory) override {
    std::vector<std::string> names;
    EXPECT_EQ(dry_->list(directory, kMaskEverything, names), kNoError) << directory;
    std::erase(names, ".");
    return names;
  }

  void finish() override {
    // A case that never called start has no snapshot to compare.
    if (!dry_) return;
    EXPECT_EQ(DiskSnapshot(dir_.root()), before_) << "the dry run changed the disk";
  }

 private:
  RealClock clock_;
  std::unique_ptr<DryRunFiles> dry_;
  std::map<std::string, std::string> before_;
};

INSTANTIATE_TEST_SUITE_P(
    OnThisHost, FileSystemContract,
    ::testing::Values(FileSystemImplementation{"HostFileSystem", [] { return std::make_unique<HostMachine>(); }},
                      FileSystemImplementation{"DryRunFiles", [] { return std::make_unique<DryRunMachine>(); }}),
    ImplementationName);

}  // namespace
}  // namespace removecb::test
