/*
 * Deletes files and the emptied install directory, and notes in the journal why something stays. A
 * file goes through the protected-path check, a search, an in-use test and, in the verified kind,
 * a comparison of size or date before it is deleted; three file names skip some of these. The
 * helpers report through program.err, which the removals clear first and then read for their tests
 * and message texts, so the order of the steps matters. A true result means that the caller may go
 * on, not that the file is gone.
 */
#include "support/file_removal.h"

#include <string>

#include "common/ansi.h"
#include "common/date_text.h"
#include "platform/run_notes.h"
#include "program/program.h"
#include "support/pause.h"

namespace removecb {

namespace {

constexpr double kFilePauseSeconds = 0.25;

// Holds both file removals back from an empty path and from the three directories themselves,
// which is what a directory joined with an empty file name would give. The match is exact, letter
// case included, and does not cover files inside those directories.
bool Protected(const Program& program, std::string_view path) {
  const ProgramState& s = program.state;
  return path.empty() || path == s.WinDir || path == s.DestDir || path == s.PkzipDir;
}

void ShowFile(Program& program, std::string_view path) {
  program.progress.SetStatus("Removing: ", "File: " + std::string(path));
}

void NoteKept(Program& program, std::string_view path, KeptReason reason, std::string detail) {
  program.os.journal.record(KeptNote(path, reason, std::move(detail)));
}

// Tells the user about a file that stays, after the pending error's text.
void TellKept(Program& program, std::string_view path, std::string_view why) {
  program.pointer(Pointer::Default);
  program.message(program.err.text() + "\n" + std::string(path) + std::string(why));
}

// A failed search is kept apart from an absent file: for the file removals No gives true,
// SearchFailed gives false.
enum class Found { Yes, No, SearchFailed };

Found Exists(Program& program, std::string_view path, unsigned mask) {
  std::string name;
  if (Err e = program.os.files.find(path, mask, name)) {
    program.err.keep(e);
    return Found::SearchFailed;
  }
  return name.empty() ? Found::No : Found::Yes;
}

// A search that failed leaves the file, if it is there, where it is.
Found ExistsOrNoted(Program& program, std::string_view path) {
  Found found = Exists(program, path, kMaskFiles);
  if (found == Found::SearchFailed) NoteKept(program, path, KeptReason::NotFound, program.err.text());
  return found;
}

// Opens the file for reading and closes it again; the error stays pending.
void InUseTest(Program& program, std::string_view path) {
  FileHandle handle = 0;
  Err e = program.os.files.openForReading(path, handle);
  program.err.keep(e);
  // An error on closing counts as in use too, since the callers look only at the pending error.
  if (!e) program.err.keep(program.os.files.close(handle));
}

// Notes why a file that is not the installed one stays.
bool SameIdentity(Program& program, Verification check, std::string_view path, std::string_view expected) {
  FileSystem& files = program.os.files;
  Err e;
  std::string found;
  if (check == Verification::ByDate) {
    FileTime time;
    e = files.modified(path, time);
    if (!e) found = DateText(time);
  } else {
    std::uint64_t bytes = 0;
    e = files.length(path, bytes);
    if (!e) found = std::to_string(bytes);
  }
  program.err.keep(e);
  if (e) {
    NoteKept(program, path, KeptReason::Unreadable, std::string(ErrorText(e.number)));
    return false;
  }
  // Both sides are compared as text, so expected must be spelled the way DateText or
  // std::to_string spells it. With 1200 bytes found and "1234" expected, the note reads "size 1200
  // bytes, 1234 expected".
  if (found == expected) return true;
  const bool byDate = check == Verification::ByDate;
  NoteKept(program, path, KeptReason::Differs,
           std::string(byDate ? "dated " : "size ") + found + (byDate ? ", " : " bytes, ") +
               std::string(expected) + " expected");
  return false;
}

// Passed over: notes a file that stays because a step failed.
void ClearAndDelete(Program& program, std::string_view path) {
  Err attributes = program.os.files.setAttributes(path, kAttrNormal);
  program.err.keep(attributes);
  // Tried even when the attributes could not be cleared. If both steps fail the reason is
  // ReadOnly, if only the deletion fails it is DeleteFailed; the text is the deletion's error
  // either way.
  Err removal = program.os.files.remove(path);
  program.err.keep(removal);
  if (!removal) return;
  NoteKept(program, path, attributes ? KeptReason::ReadOnly : KeptReason::DeleteFailed,
           std::string(ErrorText(removal.number)));
}

bool Finish(Program& program, bool result) {
  program.pointer(Pointer::Default);
  return result;
}

}  // namespace

bool RemoveVerifiedFile(Program& program, Verification check, std::string_view path, std::string_view expected) {
  program.pointer(Pointer::Hourglass);
  if (Protected(program, path)) return Finish(program, true);
  ShowFile(program, path);
  Pause(program, kFilePauseSeconds, kFirstPauseFlag);

  // From here on every failing step is passed over.
  program.err.clear();
  Found found = ExistsOrNoted(program, path);
  if (found != Found::Yes) return Finish(program, found == Found::No);

  // The names are looked for anywhere in the upper-cased path, so a directory of such a name
  // matches as well; the first match decides.
  const std::string upper = ToAnsiUpper(path);
  bool checkIdentity = true;
  if (upper.find("REMOVECB.EXE") != std::string::npos) {
    // The uninstaller itself: no in-use test.
  } else if (upper.find("CRAM-BOX.PIF") != std::string::npos) {
    // Deleted whatever its size or date, and without the in-use test.
    checkIdentity = false;
  } else if (upper.find("REMOVECB.INF") != std::string::npos) {
    program.err.keep(program.os.files.setAttributes(path, kAttrNormal));
  } else {
    InUseTest(program, path);
    if (program.err.any()) {
      NoteKept(program, path, KeptReason::InUse, program.err.text());
      TellKept(program, path, " file can not be removed.");
      return Finish(program, true);
    }
  }

  if (checkIdentity && !SameIdentity(program, check, path, expected)) {
    TellKept(program, path, " file not removed.");
    return Finish(program, true);
  }
  // A failed deletion is noted in the journal only: no message box, and the result stays true.
  ClearAndDelete(program, path);
  return Finish(program, true);
}

// Unlike RemoveVerifiedFile this neither pauses nor compares, and a file that cannot be opened
// gives false. After a failed deletion the user is told, but the result is still true.
bool RemovePlainFile(Program& program, std::string_view path) {
  program.pointer(Pointer::Hourglass);
  ShowFile(program, path);
  if (Protected(program, path)) return Finish(program, true);

  program.err.clear();
  Found found = ExistsOrNoted(program, path);
  if (found != Found::Yes) return Finish(program, found == Found::No);

  InUseTest(program, path);
  if (program.err.any()) {
    NoteKept(program, path, KeptReason::InUse, program.err.text());
    TellKept(program, path, " file not removed.");
    return Finish(program, false);
  }
  ClearAndDelete(program, path);
  if (program.err.any()) TellKept(program, path, " file not removed.");
  return Finish(program, true);
}

// Expects dir to end in a backslash: the message about files left drops the last character without
// looking at it, so "C:\BOX\" is shown as "C:\BOX".
bool RemoveInstallDir(Program& program, std::string_view dir) {
  program.err.clear();
  program.pointer(Pointer::Hourglass);
  if (dir.empty()) return Finish(program, true);

  Found file = Exists(program, dir, kMaskFiles);
  if (file == Found::SearchFailed) {
    NoteKept(program, dir, KeptReason::Unreadable, program.err.text());
    return Finish(program, true);
  }
  if (file == Found::Yes) {
    NoteKept(program, dir, KeptReason::FilesLeft, "open or unknown file found.");
    program.pointer(Pointer::Default);
    program.message("Unable to remove directory " + std::string(dir.substr(0, dir.size() - 1)) +
                    "\nopen or unknown file found.");
    program.err.clear();
    return Finish(program, false);
  }

  program.err.clear();
  std::string name(dir);
  if (name.back() == '\\') name.pop_back();
  // When this wider search finds nothing or fails, no removal is tried and the caller may go on.
  Found directory = Exists(program, dir, kMaskFilesAndDirectories);
  if (directory == Found::SearchFailed) NoteKept(program, dir, KeptReason::Unreadable, program.err.text());
  if (directory != Found::Yes) return Finish(program, true);

  program.err.keep(program.os.files.removeDirectory(name));
  if (program.err.any()) {
    NoteKept(program, dir, KeptReason::RemovalFailed, program.err.text());
    program.pointer(Pointer::Default);
    program.message("Error removing directory " + name);
    return Finish(program, false);
  }
  return Finish(program, true);
}

}  // namespace removecb
