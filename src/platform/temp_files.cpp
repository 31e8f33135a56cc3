#include "platform/temp_files.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "common/ansi.h"

namespace removecb {

namespace {

// The upper-cased full names of what a directory holds.
std::set<std::string> NamesIn(FileSystem& files, const std::string& directory) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  if (!files.list(directory, kMaskEverything, names))
    for (const std::string& name : names) taken.insert(ToAnsiUpper(directory + name));
  return taken;
}

}  // namespace

unsigned MakeTempFile(FileSystem& files, const std::function<std::string(unsigned)>& nameOf, unsigned& last,
                      std::string& buffer) {
  // One listing tells the names in use. A name taken all the same (since
  // the listing, or by what the machine cannot see, such as a link) is
  // passed over when the file is made, as Windows passes over any name it
  // cannot create.
  std::optional<std::set<std::string>> taken;
  for (unsigned tries = 0; tries < kLargestTempNumber; ++tries) {
    last = last % kLargestTempNumber + 1;
    const std::string name = nameOf(last);
    if (name.empty()) break;
    if (!taken) taken = NamesIn(files, name.substr(0, name.rfind('\\') + 1));
    if (taken->count(ToAnsiUpper(name))) continue;
    const Err e = files.writeNew(name, "");
    if (e == kFileAlreadyExists) continue;
    if (e) break;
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
