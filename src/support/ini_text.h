// Takes one text out of a profile file, with the line break and the blanks
// between it and the visible text before it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace removecb {

class Program;

// Where a text counts as the product's line: in any section (both empty),
// only in the sections with this header line, or only in the section that a
// profile read of this section name finds.
struct IniScope {
  std::string_view sectionHeader;
  std::string_view sectionName;
  // The text is a section's header: it goes only where its section holds
  // nothing but blank lines, so that no line falls into the section before.
  bool emptySection = false;
};

// True when the text is gone (removed, or not there as a whole line of its
// scope); false when the file cannot be read or rewritten.
bool RemoveIniText(Program& program, std::string_view path, std::string_view text,
                   IniScope scope = {});

// Position (1-based) of the last visible character, 0 when there is none.
// Blanks, line breaks, the end-of-file mark and control characters are not
// visible; everything else is.
std::size_t LastVisiblePos(std::string_view text);

// A new, empty temporary file from the platform; empty when it gives none.
std::string MakeTempFileName(Program& program);

}  // namespace removecb
