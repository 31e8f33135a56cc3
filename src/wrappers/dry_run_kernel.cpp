/*
 * Answers profile reads from the dry run's files when those hold the profile, and otherwise passes
 * them to the target kernel. Both profile calls go through readOverlaid, which forms the file's
 * path with the help of the Windows directory and fetches the text that ReadProfileString then
 * searches. Temporary names take their form from the target but their number from the dry run's
 * files.
 */
#include "wrappers/dry_run_kernel.h"

#include <algorithm>

#include "platform/profile_reader.h"
#include "platform/temp_files.h"

namespace removecb {

namespace {
constexpr unsigned kPathRoom = 260;
}  // namespace

std::string DryRunKernel::windowsDirectoryText() {
  std::string buffer(kPathRoom, '\0');
  unsigned length = target().windowsDirectory(buffer, kPathRoom);
  // A length of 260 or more is taken as the room needed: 300 leads to a second call with 301
  // characters. The resize below then cuts off the NUL padding.
  if (length >= kPathRoom) {
    buffer.assign(length + 1, '\0');
    length = target().windowsDirectory(buffer, length + 1);
  }
  buffer.resize(std::min<std::size_t>(length, buffer.size()));
  return buffer;
}

bool DryRunKernel::readOverlaid(std::string_view file, std::string& content) {
  const std::string path = ProfileFilePath(windowsDirectoryText(), file);
  if (!files_.answersReadsOf(path)) return false;
  // A read that fails still answers true, with empty content, so that the target's own file does
  // not show through.
  if (files_.readAll(path, content)) content.clear();
  return true;
}

int DryRunKernel::profileString(std::string_view section, std::string_view key, std::string_view fallback,
                                std::string& buffer, int size) {
  std::string content;
  if (!readOverlaid(kWinIni, content)) return KernelWrapper::profileString(section, key, fallback, buffer, size);
  return ReadProfileString(content, section, key, fallback, buffer, size);
}

int DryRunKernel::privateProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                                       std::string& buffer, int size, std::string_view file) {
  std::string content;
  if (!readOverlaid(file, content))
    return KernelWrapper::privateProfileString(section, key, fallback, buffer, size, file);
  return ReadProfileString(content, section, key, fallback, buffer, size);
}

unsigned DryRunKernel::tempFileName(char drive, std::string_view prefix, unsigned unique, std::string& buffer) {
  if (unique != 0) return KernelWrapper::tempFileName(drive, prefix, unique, buffer);
  const auto nameOf = [&](unsigned number) {
    std::string formed(kPathRoom, '\0');
    // An empty name tells MakeTempFile that the target could form none. The buffer is padded with
    // NULs, so a good name ends at the first one.
    if (KernelWrapper::tempFileName(drive, prefix, number, formed) == 0) return std::string();
    return formed.substr(0, formed.find('\0'));
  };
  return MakeTempFile(files_, nameOf, lastTempNumber_, buffer);
}

}  // namespace removecb
