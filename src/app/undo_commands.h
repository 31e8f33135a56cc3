// Undoing a run (the Linux build's): the archive that --keep-removed makes
// before the run, and --restore, which puts it back.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "app/session.h"
#include "undo/zip_undo_archive.h"
#include "host/machine_config.h"

namespace removecb {

// A restore that put back all but what had changed since the run.
inline constexpr int kRestoreRefusedStatus = 8;

// Whether --keep-removed may be had on this machine: an archive outside
// the machine directory, where nothing is yet, and no interrupted run to
// finish (its first part would be in no archive).
bool KeepArchiveAllowed(const Options& options, const MachineConfig& config, std::string& problem);
// The archive made, holding the manifest of a run that changed nothing yet.
std::unique_ptr<ZipUndoArchive> MakeKeepArchive(const Options& options, const MachineConfig& config,
                                                std::string& problem);
// Tells on standard error that the archive failed and the run stopped before
// the change it was to keep.
void ReportArchiveFailure(const ZipUndoArchive& archive);

// --restore on the locked machine: the status to end with.
int RunRestore(const Options& options, const MachineConfig& config, Session& session);

}  // namespace removecb
