// The profile reader (WIN.INI, the descriptor): "section|key|size" on the
// first line, the file after it.
#include <cstring>
#include <string>

#include "common/profile_section.h"
#include "fuzz_input.h"
#include "platform/profile_reader.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view content = fuzz::Text(data, size);
  std::string_view line = fuzz::FirstLine(content);
  // Without a bar the whole line is the section, the key is empty and the room is 255.
  const std::size_t bar = line.find('|');
  const std::string_view section = line.substr(0, bar);
  std::string_view rest = bar == std::string_view::npos ? std::string_view() : line.substr(bar + 1);
  const std::size_t bar2 = rest.find('|');
  const std::string_view key = rest.substr(0, bar2);
  // The remainder lies between -299 and 299, so zero, negative rooms and rooms larger than the
  // 255-byte buffer are tried too.
  const int room = bar2 == std::string_view::npos ? 255 : std::atoi(std::string(rest.substr(bar2 + 1)).c_str()) % 300;

  std::string buffer(255, '\0');
  const int n = ReadProfileString(content, section, key, "fallback", buffer, room);
  // With no room to compare against, only the buffer limits the length. The strict bound also
  // keeps the index in the next check inside the buffer.
  fuzz::Check(n >= 0 && (room <= 0 || n < room) && static_cast<std::size_t>(n) < buffer.size(),
              "the value fits its buffer with its NUL");
  fuzz::Check(n < 0 || buffer[static_cast<std::size_t>(n)] == '\0', "the value ends with a NUL");

  if (auto found = FindProfileSection(content, section))
    fuzz::Check(found->begin <= found->end && found->end <= content.size(), "a section lies inside the file");
  // Ends only if each call takes something off the text; a reader that stood still would hang
  // here.
  for (std::string_view lines = content; !lines.empty();) NextProfileLine(lines);
  return 0;
}
