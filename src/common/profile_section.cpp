#include "common/profile_section.h"

#include "common/next_line.h"

#include <algorithm>

#include "common/ansi.h"

namespace removecb {

namespace {

constexpr char kEndOfFile = '\x1A';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view NextProfileLine(std::string_view& rest) { return TrimBlanks(NextLine(rest)); }

// A header line is one whose first character other than a blank is "[", so
// only the text's "[" characters need a look: no other line is split off.
std::optional<ProfileSection> FindProfileSection(std::string_view content, std::string_view name) {
  // Nothing after the end-of-file mark is read.
  const size_t fileEnd = std::min(content.find(kEndOfFile), content.size());
  const std::string_view text = content.substr(0, fileEnd);
  std::optional<ProfileSection> found;
  for (size_t bracket = text.find('['); bracket != std::string_view::npos; bracket = text.find('[', bracket + 1)) {
    size_t lineStart = bracket;
    while (lineStart > 0 && IsBlank(text[lineStart - 1])) --lineStart;
    if (lineStart > 0 && text[lineStart - 1] != '\n') continue;
    if (found) {
      found->end = lineStart;
      return found;
    }
    std::string_view rest = text.substr(lineStart);
    std::string_view line = NextProfileLine(rest);
    if (AnsiEqualNoCase(TrimBlanks(line.substr(1, line.find(']') - 1)), name))
      found = ProfileSection{fileEnd - rest.size(), fileEnd};
  }
  return found;
}

}  // namespace removecb
