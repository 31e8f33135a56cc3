/*
 * Breaks text into lines for a terminal. WrapWords splits at line breaks, and WrapLine cuts each
 * piece at blanks; the 0 that TerminalColumns gives without a terminal turns cutting off.
 */
#include "ui/word_wrap.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace removecb {

namespace {

size_t IndentOf(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

void WrapLine(std::string_view line, size_t width, std::vector<std::string>& out) {
  const size_t indent = IndentOf(line);
  std::string_view rest = line;
  bool first = true;
  while (true) {
    const std::string lead = first ? std::string() : std::string(indent, ' ');
    // An indent that leaves one column or less is not cut at all, which also keeps the subtraction
    // below from wrapping around.
    if (width == 0 || lead.size() + rest.size() <= width || width <= indent + 1) {
      out.push_back(lead + std::string(rest));
      return;
    }
    const size_t room = width - lead.size();
    // The search includes index room itself, as a blank there ends a part of just that length:
    // "one two three" at width 7 gives "one two" and "three".
    size_t cut = rest.rfind(' ', room);
    // Blanks of the indent are no place to cut.
    if (cut == std::string_view::npos || cut <= (first ? indent : 0)) cut = rest.find(' ', room);
    if (cut == std::string_view::npos) {
      out.push_back(lead + std::string(rest));
      return;
    }
    out.push_back(lead + std::string(rest.substr(0, cut)));
    rest = rest.substr(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // Blanks at the end of a line make no further, empty line.
    if (rest.empty()) return;
    first = false;
  }
}

}  // namespace

std::vector<std::string> WrapWords(std::string_view text, size_t width) {
  std::vector<std::string> out;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    WrapLine(text.substr(at, end - at), width, out);
    at = end + 1;
  }
  return out;
}

size_t TerminalColumns(int fd) {
  winsize size{};
  if (!isatty(fd) || ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace removecb
