// Lines for a terminal of a given width, broken between words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace removecb {

// The text's lines, each cut at the last blank that keeps it within width
// (a word longer than the width stands alone on its line); every line after
// the first of a cut keeps the first's indent. A width of 0 cuts nothing.
std::vector<std::string> WrapWords(std::string_view text, size_t width);

// The columns of the terminal on fd; 0 when fd is no terminal.
size_t TerminalColumns(int fd);

}  // namespace removecb
