/*
 * Answers kernel calls from the machine's configuration and its files. The two profile calls read
 * the whole file anew through readOrEmpty and leave the search to ReadProfileString, so a change
 * on disk shows at the next call. Temporary names, whether just formed or made into files, share
 * the form that TempName gives them.
 */
#include "host/host_kernel.h"

#include <algorithm>
#include <cstdio>

#include "common/ansi.h"
#include "host/version_number.h"
#include "platform/profile_reader.h"
#include "platform/temp_files.h"
#include "platform/windows_path.h"

namespace removecb {

namespace {

// Packs the two parts into 16 bits, a byte for each. Major 3 and minor 10 give 0x0A03 with the
// major part low, 0x030A with it high.
std::uint32_t VersionWord(std::string_view text, bool majorInLowByte) {
  VersionNumber v = ParseVersionNumber(text);
  unsigned majorByte = v.majorPart & 0xFF, minorByte = v.minorPart & 0xFF;
  return majorInLowByte ? majorByte | minorByte << 8 : majorByte << 8 | minorByte;
}

// Up to three letters of the prefix and at least four hexadecimal digits: prefix "abcd" and number
// 0x1F give ABC001F.TMP.
std::string TempName(std::string_view directory, std::string_view prefix, unsigned number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", number);
  return InDirectory(directory, ToAnsiUpper(prefix.substr(0, 3)) + digits + ".TMP");
}

}  // namespace

// Any read error counts as an empty file, so the profile calls search an empty text instead of
// failing.
std::string HostKernel::readOrEmpty(std::string_view path) {
  std::string content;
  if (files_.readAll(path, content)) content.clear();
  return content;
}

unsigned HostKernel::windowsDirectory(std::string& buffer, unsigned size) {
  const std::string& directory = config_.windowsDirectory;
  // The smaller of the two sizes rules, and the NUL needs a place too: C:\WINDOWS has 10
  // characters, so room for 10 gives back 11 and writes nothing.
  const size_t room = std::min<size_t>(size, buffer.size());
  // Too small a buffer gets nothing and learns the size it needs.
  if (directory.size() >= room) return static_cast<unsigned>(directory.size() + 1);
  WriteNulTerminated(buffer, directory);
  return static_cast<unsigned>(directory.size());
}

std::uint32_t HostKernel::versionWord() {
  // DOS goes into the high word, Windows into the low one, with their bytes in opposite order: 6
  // and 22 with 3 and 10 give 0x06160A03.
  return VersionWord(config_.dosVersion, false) << 16 | VersionWord(config_.version, true);
}

int HostKernel::profileString(std::string_view section, std::string_view key,
                                 std::string_view fallback, std::string& buffer, int size) {
  std::string content = readOrEmpty(ProfileFilePath(config_.windowsDirectory, kWinIni));
  return ReadProfileString(content, section, key, fallback, buffer, size);
}

int HostKernel::privateProfileString(std::string_view section, std::string_view key,
                                        std::string_view fallback, std::string& buffer, int size,
                                        std::string_view file) {
  std::string content = readOrEmpty(ProfileFilePath(config_.windowsDirectory, file));
  return ReadProfileString(content, section, key, fallback, buffer, size);
}

// The file always goes into the temporary directory: without the flag that
// forces a drive, Windows takes the drive letter only as a suggestion.
unsigned HostKernel::tempFileName(char, std::string_view prefix, unsigned unique,
                                     std::string& buffer) {
  if (unique != 0) {
    // A number of the caller's own: the name is only formed.
    WriteNulTerminated(buffer, TempName(config_.temp, prefix, unique & kLargestTempNumber));
    // The number goes back unmasked, though the name was formed from its masked bits.
    return unique;
  }
  const auto nameOf = [&](unsigned number) { return TempName(config_.temp, prefix, number); };
  return MakeTempFile(files_, nameOf, lastTempNumber_, buffer);
}

}  // namespace removecb
