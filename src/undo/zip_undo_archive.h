// The undo archive of a machine directory, as a ZIP archive: the content of
// each path as it was before the run's first change to it, under
// files/<drive>/<path>, the registration database under machine/, and the
// manifest. Each change is committed to the disk before it is made.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "archive/zip_archive.h"
#include "host/machine_config.h"
#include "wrappers/undo_archive.h"

namespace removecb {

// What the manifest says of the run.
struct UndoRunFacts {
  std::string machine;  // the machine directory
  std::string started;  // local date and time
  std::string program;  // the program's version
};

class ZipUndoArchive final : public UndoArchive {
 public:
  // A new archive at path (never over anything), holding the manifest of a
  // run that changed nothing yet; none, with the problem, when it cannot be had.
  static std::unique_ptr<ZipUndoArchive> create(const std::filesystem::path& path, const MachineConfig& config,
                                                const UndoRunFacts& facts, std::string& problem);

  bool before(const UndoChange& change, std::string& problem) override;
  bool after(const UndoChange& change, std::string& problem) override;
  std::string name() const override { return path_.string(); }

  // Why the archive stopped keeping; empty while it keeps.
  const std::string& failure() const { return failure_; }

 private:
  ZipArchive& zip() { return *zip_; }
  ZipUndoArchive(std::filesystem::path path, const MachineConfig& config, std::unique_ptr<ZipArchive> zip);
  // The path's content as it is now, kept when it is the first time.
  bool keepFirst(const TouchedPath& touched, nlohmann::ordered_json& entry, std::string& problem);
  bool keepRegistry(nlohmann::ordered_json& entry, const char* when, std::string& problem);
  // The manifest written and the whole archive on the disk.
  bool commit(std::string& problem);
  // Every call after a failure fails as it did.
  bool failed(std::string& problem);
  bool failing(std::string& problem);

  std::filesystem::path path_;
  const MachineConfig& config_;
  std::unique_ptr<ZipArchive> zip_;
  nlohmann::ordered_json manifest_;
  std::set<std::string> kept_;     // the upper-cased paths whose content before the run is held
  std::set<std::string> folders_;  // the upper-cased folders whose time before the run is held
  bool registryKept_ = false;
  std::string failure_;
};

}  // namespace removecb
