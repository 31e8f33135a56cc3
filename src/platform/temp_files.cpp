#include "platform/temp_files.h"

#include <algorithm>

namespace removecb {

unsigned MakeTempFile(FileSystem& files, const std::function<std::string(unsigned)>& nameOf, unsigned& last,
                      std::string& buffer) {
  for (unsigned tries = 0; tries < kLargestTempNumber; ++tries) {
    last = last % kLargestTempNumber + 1;
    const std::string name = nameOf(last);
    std::string found;
    if (name.empty() || files.find(name, kMaskFiles, found)) break;
    if (!found.empty()) continue;
    if (files.writeAll(name, "")) break;
    WriteNulTerminated(buffer, name);
    return last;
  }
  WriteNulTerminated(buffer, "");
  return 0;
}

void WriteNulTerminated(std::string& buffer, std::string_view text) {
  if (buffer.size() <= text.size()) buffer.resize(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer.begin());
  buffer[text.size()] = '\0';
}

}  // namespace removecb
