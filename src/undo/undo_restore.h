// Puts back what an undo archive holds, in the reverse order of the run's
// changes, through the machine's platform: a path is put back when it holds
// what the run found or left there (or anything, with force), and refused
// otherwise; the folders' times come last, deepest first.
#pragma once

#include <string>
#include <vector>

#include "archive/zip_archive.h"
#include "host/machine_config.h"
#include "platform/platform.h"

namespace removecb {

struct RestoreChoices {
  bool force = false;   // put back over what the user changed since
  bool dryRun = false;  // the platform only plans; the registration database is planned too
};

// A path left as it is, and why.
struct RefusedPath {
  std::string path;
  std::string reason;
};

struct RestoreResult {
  std::vector<RefusedPath> refused;   // paths left as they are
  std::vector<std::string> failures;  // what could not be put back, and why
  int changes = 0;                    // made, or planned
};

// False, with the problem, when the archive holds no manifest that can be read.
bool Restore(const ZipArchive& archive, const MachineConfig& config, const Platform& platform, RestoreChoices choices,
             RestoreResult& result, std::string& problem);

}  // namespace removecb
