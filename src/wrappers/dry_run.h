// A run that changes nothing, over any platform's raw services: each service
// that could change the machine keeps its changes in memory, and every later
// call sees them. The kernel and Program Manager see the files' overlay too.
#pragma once

#include "platform/journal.h"
#include "platform/platform.h"
#include "wrappers/dry_run_dde.h"
#include "wrappers/dry_run_files.h"
#include "wrappers/dry_run_kernel.h"
#include "wrappers/dry_run_record.h"
#include "wrappers/dry_run_registry.h"

namespace removecb {

struct DryRun {
  // The journal hears the group deletions it plans.
  DryRun(const RawServices& raw, Journal& journal)
      : files(raw.files, raw.clock),
        kernel(raw.kernel, files),
        registry(raw.registry),
        dde(raw.dde, files, journal),
        record(raw.record) {}

  DryRunFiles files;
  DryRunKernel kernel;
  DryRunRegistry registry;
  DryRunDde dde;
  DryRunRecord record;
};

}  // namespace removecb
