/*
 * Builds the new content in a temporary file and leaves the target alone until the final rename.
 * Each step runs only if those before it succeeded, and the first error is kept in e and returned
 * after the temporary file is removed.
 */
#include "win32/win32_replace.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/file_system.h"
#include "win32/win32_errors.h"

namespace removecb {

namespace {

// "C:\A\B.TXT" gives "C:\A\", and a bare "B.TXT" gives an empty folder. Staying in the target's
// folder keeps the final move a rename within one volume.
std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  if (cut != std::string::npos) return path.substr(0, cut + 1);
  // "C:NAME" lies in the drive's current folder, as the name does.
  return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
}

// A hidden name beside the target that no other file holds.
HANDLE CreateTemporary(const std::string& folder, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char text[32];
    std::snprintf(text, sizeof text, ".removecb-%08x.tmp", static_cast<unsigned>(random()));
    name = folder + text;
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    // Only a name already taken is worth another try; any other failure goes back with its error
    // code still set.
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

Err WriteFully(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    // At most 1 MiB a time, which fits a DWORD whatever the content's size.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, content.data(), chunk, &written, nullptr)) return LastError();
    content.remove_prefix(written);
  }
  return kNoError;
}

Err Fill(HANDLE file, std::string_view content) {
  if (Err e = WriteFully(file, content)) return e;
  if (!FlushFileBuffers(file)) return LastError();
  return kNoError;
}

}  // namespace

Err ReplaceWholeFile(const std::string& path, std::string_view content, unsigned attributes, bool replace) {
  std::string temporary;
  HANDLE file = CreateTemporary(FolderOf(path), temporary);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  Err e = Fill(file, content);
  // Closed before the move, because the handle shares nothing and would block the rename.
  CloseHandle(file);
  // Read-only is not carried over; setting the attributes also clears the temporary's hidden bit
  // unless the target is to be hidden.
  const DWORD kept = attributes & (kAttrHidden | kAttrSystem | kAttrArchive);
  if (!e && !SetFileAttributesA(temporary.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL)) e = LastError();
  const DWORD how = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!e && !MoveFileExA(temporary.c_str(), path.c_str(), how)) e = LastError();
  if (e) {
    SetFileAttributesA(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temporary.c_str());
  }
  return e;
}

}  // namespace removecb
