#include "host/host_kernel.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "common/ansi.h"
#include "host/profile_reader.h"
#include "host/version_number.h"

namespace removecb {

namespace {

constexpr unsigned kLargestTempNumber = 0xFFFF;

std::string InDirectory(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path.append(name);
}

bool HasDirectoryPart(std::string_view file) {
  return file.find_first_of("\\/:") != std::string_view::npos;
}

std::uint32_t VersionWord(std::string_view text, bool majorInLowByte) {
  VersionNumber v = ParseVersionNumber(text);
  unsigned majorByte = v.majorPart & 0xFF, minorByte = v.minorPart & 0xFF;
  return majorInLowByte ? majorByte | minorByte << 8 : majorByte << 8 | minorByte;
}

// "CB" and the number in four hexadecimal digits: the prefix's first three
// letters, upper-cased.
std::string TempFileName(std::string_view prefix, unsigned number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", number);
  return ToAnsiUpper(prefix.substr(0, 3)) + digits + ".TMP";
}

void WriteNulTerminated(std::string& buffer, std::string_view text) {
  if (buffer.size() <= text.size()) buffer.resize(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer.begin());
  buffer[text.size()] = '\0';
}

}  // namespace

std::string HostKernel::readOrEmpty(std::string_view path) {
  std::string content;
  if (files_.readAll(path, content)) content.clear();
  return content;
}

unsigned HostKernel::windowsDirectory(std::string& buffer, unsigned size) {
  const std::string& directory = config_.windowsDirectory;
  const size_t room = std::min<size_t>(size, buffer.size());
  // Too small a buffer gets nothing and learns the size it needs.
  if (directory.size() >= room) return static_cast<unsigned>(directory.size() + 1);
  WriteNulTerminated(buffer, directory);
  return static_cast<unsigned>(directory.size());
}

std::uint32_t HostKernel::versionWord() {
  return VersionWord(config_.dosVersion, false) << 16 | VersionWord(config_.version, true);
}

int HostKernel::profileString(std::string_view section, std::string_view key,
                                 std::string_view fallback, std::string& buffer, int size) {
  std::string content = readOrEmpty(InDirectory(config_.windowsDirectory, "WIN.INI"));
  return ReadProfileString(content, section, key, fallback, buffer, size);
}

int HostKernel::privateProfileString(std::string_view section, std::string_view key,
                                        std::string_view fallback, std::string& buffer, int size,
                                        std::string_view file) {
  std::string path = HasDirectoryPart(file) ? std::string(file)
                                            : InDirectory(config_.windowsDirectory, file);
  return ReadProfileString(readOrEmpty(path), section, key, fallback, buffer, size);
}

// The file always goes into the temporary directory: without the flag that
// forces a drive, Windows takes the drive letter only as a suggestion.
unsigned HostKernel::tempFileName(char, std::string_view prefix, unsigned unique,
                                     std::string& buffer) {
  if (unique != 0) {
    // A number of the caller's own: the name is only formed.
    WriteNulTerminated(buffer, InDirectory(config_.temp, TempFileName(prefix, unique & kLargestTempNumber)));
    return unique;
  }
  // One listing tells the names in use. A name taken all the same (since the
  // listing, or by what the machine cannot see, such as a link) is passed
  // over when the file is made, as Windows passes over any name it cannot
  // create.
  std::vector<std::string> names;
  std::set<std::string> taken;
  if (!files_.list(config_.temp, kMaskEverything, names))
    for (const std::string& name : names) taken.insert(ToAnsiUpper(name));
  for (unsigned tries = 0; tries < kLargestTempNumber; ++tries) {
    lastTempNumber_ = lastTempNumber_ % kLargestTempNumber + 1;
    const std::string name = TempFileName(prefix, lastTempNumber_);
    if (taken.count(name)) continue;
    const std::string path = InDirectory(config_.temp, name);
    Err e = files_.writeNew(path, "");
    if (e == kFileAlreadyExists) continue;
    if (e) break;
    WriteNulTerminated(buffer, path);
    return lastTempNumber_;
  }
  WriteNulTerminated(buffer, "");
  return 0;
}

}  // namespace removecb
