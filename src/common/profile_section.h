// The lines and sections of a profile file (WIN.INI and private profile
// files) as the kernel's profile functions see them. Both the reader and the
// removal of the product's lines go by these rules, so that a line is taken
// from the section it was read from.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace removecb {

// Spaces and tabs taken off both ends.
std::string_view TrimBlanks(std::string_view text);

// Splits off the next line of rest: without its line end (LF, or CR LF) and
// without the blanks around it.
std::string_view NextProfileLine(std::string_view& rest);

// Where the lines of a section lie in the file's text: from the line after
// its header to the start of the next header line, the end-of-file mark or
// the end of the text.
struct ProfileSection {
  std::size_t begin;
  std::size_t end;
};

// The first section whose header names it, letter case and the blanks inside
// the brackets aside; none when there is none. Like Windows, it never reaches
// a later section of the same name.
std::optional<ProfileSection> FindProfileSection(std::string_view content, std::string_view name);

}  // namespace removecb
