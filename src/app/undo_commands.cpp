/*
 * Carries out both halves of undoing a run on the Linux build. For an uninstall that keeps what it
 * changes, the archive name is checked, the archive is made, and a failure to write it is reported
 * afterwards. For a restore, the archive is opened and put back through a host platform that
 * records in the session's journal. Every way out of a restore goes through the session's finish,
 * which writes the last record and may turn the status into a failed one.
 */
#include "app/undo_commands.h"

#include <sys/stat.h>

#include <iostream>

#include "undo/undo_restore.h"
#include "common/ansi.h"
#include "host/host_platform.h"
#include "host/host_run_record.h"
#include "platform/outcome.h"
#include "ui/answers_window_system.h"
#include "wrappers/log_journal.h"

namespace removecb {

namespace fs = std::filesystem;

namespace {

// Compares whole path parts, not characters: with folder /m/a, /m/a/x.zip is inside and
// /m/ab/x.zip is not, because a and ab differ. The folder itself counts as inside. Links are
// resolved in the part of the path that exists, so the archive need not be there yet.
bool Inside(const fs::path& path, const fs::path& folder) {
  std::error_code error;
  const fs::path whole = fs::weakly_canonical(fs::absolute(path, error), error);
  const fs::path root = fs::weakly_canonical(folder, error);
  auto [end, at] = std::mismatch(root.begin(), root.end(), whole.begin(), whole.end());
  return end == root.end();
}

}  // namespace

bool KeepArchiveAllowed(const Options& options, const MachineConfig& config, std::string& problem) {
  const fs::path archive = options.keepRemoved;
  if (Inside(archive, config.root)) {
    problem = "--keep-removed " + options.keepRemoved + " lies inside the machine directory: keep it elsewhere";
    return false;
  }
  struct stat status {};
  // A link is not followed, so even a dangling one counts as a name already taken.
  if (lstat(archive.c_str(), &status) == 0) {
    problem = "--keep-removed " + options.keepRemoved + " exists already: name a new file";
    return false;
  }
  std::string record;
  // Only a record that is not there lets the run go on; any other result of the read, a failed one
  // too, refuses the archive.
  if (HostRunRecord(config).read(record) != kFileNotFound) {
    problem = "an interrupted uninstall waits to be finished, and what it did first is in no archive: "
              "finish it without --keep-removed (or restore its own archive) first";
    return false;
  }
  return true;
}

std::unique_ptr<ZipUndoArchive> MakeKeepArchive(const Options& options, const MachineConfig& config,
                                                std::string& problem) {
  auto archive = ZipUndoArchive::create(
      options.keepRemoved, config,
      {.machine = config.root.string(), .started = LocalDateTime(), .program = kVersionText}, problem);
  if (!archive) problem = "--keep-removed " + options.keepRemoved + ": " + problem;
  return archive;
}

void ReportArchiveFailure(const ZipUndoArchive& archive) {
  if (archive.failure().empty()) return;
  std::cerr << "removecb: the archive " << archive.name() << " could not be written (" << archive.failure()
            << "): the run stopped before the change it was to keep, and made none after it\n";
}

int RunRestore(const Options& options, const MachineConfig& config, Session& session) {
  std::string problem;
  auto zip = ZipArchive::open(options.restore, problem);
  if (!zip) {
    std::cerr << "removecb: " << options.restore << " is no archive to restore: " << problem << "\n";
    return session.finish("usage", ExitStatus(Outcome::Usage), problem);
  }
  // A restore shows no window.
  AnswersWindowSystem noWindows("", "");
  HostPlatform host(config, noWindows, session.journal(), {.dryRun = options.dryRun});
  RestoreResult result;
  // False here ends with the usage status; trouble with single items comes back in result instead
  // and is reported below.
  if (!Restore(*zip, config, host.platform(), {.force = options.force, .dryRun = options.dryRun}, result, problem)) {
    std::cerr << "removecb: " << options.restore << " cannot be restored: " << problem << "\n";
    return session.finish("usage", ExitStatus(Outcome::Usage), problem);
  }
  for (const RefusedPath& refused : result.refused)
    std::cerr << "removecb: not restored, " << AnsiToUtf8(refused.reason) << ": " << AnsiToUtf8(refused.path) << "\n";
  for (const std::string& failure : result.failures)
    std::cerr << "removecb: could not restore " << AnsiToUtf8(failure) << "\n";
  // People read it where a run's summary goes.
  std::ostream& people = options.transcript == "-" ? std::cerr : std::cout;
  people << "removecb: " << result.changes << (options.dryRun ? " changes planned" : " changes made")
            << " to restore " << options.restore;
  if (!result.refused.empty()) people << "; " << result.refused.size() << " refused (--force puts them back)";
  people << std::endl;
  // Failures outrank refusals: with one failure and three refusals the outcome is failed. Only the
  // first failure goes into the last record, as all of them were printed above.
  if (!result.failures.empty()) return session.finish("failed", ExitStatus(Outcome::Failed), result.failures.front());
  if (!result.refused.empty()) return session.finish("refused", kRestoreRefusedStatus, {});
  return session.finish("restored", 0, {});
}

}  // namespace removecb
