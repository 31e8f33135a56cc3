/*
 * Makes a uniquely named folder for one test, fills it through plain Win32 calls and deletes it
 * with its contents when the object goes. Folder paths keep a trailing backslash throughout, so a
 * name is appended without a separator.
 */
#include "scratch_folder.h"

#include <windows.h>

#include <stdexcept>

namespace removecb::test {

namespace {

// The path must end in a backslash, as the wildcard and the entry names are appended directly.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + name;
      // DeleteFileA refuses a read-only file, and tests leave such files behind.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + "\\");
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &entry));
    // An open search holds the folder, so it is closed before the folder is removed.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder() {
  char temp[MAX_PATH + 1];
  if (GetTempPathA(sizeof temp, temp) == 0) throw std::runtime_error("no temporary folder");
  // A taken name only moves the loop to the next number; any other failure throws.
  for (unsigned n = GetTickCount(); path_.empty(); ++n) {
    std::string candidate = std::string(temp) + "w32test-" + std::to_string(n) + "\\";
    if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
    else if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot make " + candidate);
  }
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

void ScratchFolder::write(std::string_view name, std::string_view bytes, unsigned long attributes) const {
  const std::string file = *this / name;
  HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + file);
  DWORD written = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(handle);
  if (attributes != 0) SetFileAttributesA(file.c_str(), attributes);
}

void ScratchFolder::makeFolder(std::string_view name) const {
  if (!CreateDirectoryA((*this / name).c_str(), nullptr)) throw std::runtime_error("cannot make a folder");
}

std::string ProgramFolder() {
  char path[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string text(path, n);
  // The +1 keeps the backslash; with none found, npos + 1 is 0 and the result is empty.
  return text.substr(0, text.find_last_of('\\') + 1);
}

}  // namespace removecb::test
