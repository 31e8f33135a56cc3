#include "support/file_removal.h"

#include <string>

#include "common/ansi.h"
#include "common/date_text.h"
#include "program/program.h"
#include "support/pause.h"

namespace removecb {

namespace {

constexpr double kFilePauseSeconds = 0.25;

bool Protected(const Program& program, std::string_view path) {
  const ProgramState& s = program.state;
  return path.empty() || path == s.WinDir || path == s.DestDir || path == s.PkzipDir;
}

void ShowFile(Program& program, std::string_view path) {
  program.progress.SetStatus("Removing: ", "File: " + std::string(path));
}

// Tells the user about a file that stays, after the pending error's text.
void TellKept(Program& program, std::string_view path, std::string_view why) {
  program.pointer(Pointer::Default);
  program.message(program.err.text() + "\n" + std::string(path) + std::string(why));
}

enum class Found { Yes, No, SearchFailed };

Found Exists(Program& program, std::string_view path, unsigned mask) {
  std::string name;
  if (Err e = program.os.files.find(path, mask, name)) {
    program.err.keep(e);
    return Found::SearchFailed;
  }
  return name.empty() ? Found::No : Found::Yes;
}

// Opens the file for reading and closes it again; the error stays pending.
void InUseTest(Program& program, std::string_view path) {
  FileHandle handle = 0;
  Err e = program.os.files.openForReading(path, handle);
  program.err.keep(e);
  if (!e) program.err.keep(program.os.files.close(handle));
}

bool SameIdentity(Program& program, Verification check, std::string_view path, std::string_view expected) {
  FileSystem& files = program.os.files;
  if (check == Verification::ByDate) {
    FileTime time;
    Err e = files.modified(path, time);
    program.err.keep(e);
    return !e && DateText(time) == expected;
  }
  std::uint64_t bytes = 0;
  Err e = files.length(path, bytes);
  program.err.keep(e);
  return !e && std::to_string(bytes) == expected;
}

void ClearAndDelete(Program& program, std::string_view path) {
  program.err.keep(program.os.files.setAttributes(path, kAttrNormal));
  program.err.keep(program.os.files.remove(path));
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
  Found found = Exists(program, path, kMaskFiles);
  if (found != Found::Yes) return Finish(program, found == Found::No);

  const std::string upper = ToAnsiUpper(path);
  bool checkIdentity = true;
  if (upper.find("REMOVECB.EXE") != std::string::npos) {
    // The uninstaller itself: no in-use test.
  } else if (upper.find("CRAM-BOX.PIF") != std::string::npos) {
    checkIdentity = false;
  } else if (upper.find("REMOVECB.INF") != std::string::npos) {
    program.err.keep(program.os.files.setAttributes(path, kAttrNormal));
  } else {
    InUseTest(program, path);
    if (program.err.any()) {
      TellKept(program, path, " file can not be removed.");
      return Finish(program, true);
    }
  }

  if (checkIdentity && !SameIdentity(program, check, path, expected)) {
    TellKept(program, path, " file not removed.");
    return Finish(program, true);
  }
  ClearAndDelete(program, path);
  return Finish(program, true);
}

bool RemovePlainFile(Program& program, std::string_view path) {
  program.pointer(Pointer::Hourglass);
  ShowFile(program, path);
  if (Protected(program, path)) return Finish(program, true);

  program.err.clear();
  Found found = Exists(program, path, kMaskFiles);
  if (found != Found::Yes) return Finish(program, found == Found::No);

  InUseTest(program, path);
  if (program.err.any()) {
    TellKept(program, path, " file not removed.");
    return Finish(program, false);
  }
  ClearAndDelete(program, path);
  if (program.err.any()) TellKept(program, path, " file not removed.");
  return Finish(program, true);
}

bool RemoveInstallDir(Program& program, std::string_view dir) {
  program.err.clear();
  program.pointer(Pointer::Hourglass);
  if (dir.empty()) return Finish(program, true);

  Found file = Exists(program, dir, kMaskFiles);
  if (file == Found::SearchFailed) return Finish(program, true);
  if (file == Found::Yes) {
    program.pointer(Pointer::Default);
    program.message("Unable to remove directory " + std::string(dir.substr(0, dir.size() - 1)) +
                    "\nopen or unknown file found.");
    program.err.clear();
    return Finish(program, false);
  }

  program.err.clear();
  std::string name(dir);
  if (name.back() == '\\') name.pop_back();
  if (Exists(program, dir, kMaskFilesAndDirectories) != Found::Yes) return Finish(program, true);

  program.err.keep(program.os.files.removeDirectory(name));
  if (program.err.any()) {
    program.pointer(Pointer::Default);
    program.message("Error removing directory " + name);
    return Finish(program, false);
  }
  return Finish(program, true);
}

}  // namespace removecb
