/*
 * Looks up a key in profile text held in memory and copies its value, or the fallback, into a
 * caller's buffer. ReadProfileString asks FindValue, which narrows the text to one section, walks
 * its lines and returns a view into that text. ProfileFilePath stands apart and works on names
 * alone.
 */
#include "platform/profile_reader.h"

#include <algorithm>
#include <optional>

#include "common/ansi.h"
#include "common/profile_section.h"
#include "platform/windows_path.h"

namespace removecb {

namespace {

// The length test keeps a lone quote from counting as its own pair.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The value of key in the first section named section. Windows reads only
// the first of several lines with one key, so later ones are never reached.
std::optional<std::string_view> FindValue(std::string_view content, std::string_view section,
                                          std::string_view key) {
  const std::optional<ProfileSection> lines = FindProfileSection(content, section);
  if (!lines) return std::nullopt;
  std::string_view rest = content.substr(lines->begin, lines->end - lines->begin);
  while (!rest.empty()) {
    std::string_view line = NextProfileLine(rest);
    if (line.empty() || line.front() == ';') continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (AnsiEqualNoCase(TrimBlanks(line.substr(0, equals)), key))
      return Unquote(TrimBlanks(line.substr(equals + 1)));
  }
  return std::nullopt;
}

}  // namespace

int ReadProfileString(std::string_view content, std::string_view section,
                      std::string_view key, std::string_view fallback,
                      std::string& buffer, int size) {
  // The buffer is never resized, so its present length is a limit too. With size 5, a buffer of 20
  // and the value ABCDEFG, room is 5, ABCD is copied and 4 returned.
  const size_t room = std::min(static_cast<size_t>(std::max(size, 0)), buffer.size());
  if (room == 0) return 0;
  // A key found with an empty value gives that empty value, not the fallback.
  std::string_view value = FindValue(content, section, key).value_or(fallback);
  size_t count = std::min(value.size(), room - 1);
  std::copy_n(value.begin(), count, buffer.begin());
  buffer[count] = '\0';
  return static_cast<int>(count);
}

std::string ProfileFilePath(std::string_view windowsDirectory, std::string_view file) {
  if (file.find_first_of("\\/:") != std::string_view::npos) return std::string(file);
  return InDirectory(windowsDirectory, file);
}

}  // namespace removecb
