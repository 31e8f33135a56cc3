// The [Files] entries of the uninstall descriptor, as the file phases read
// and split them, and the paths they name.
#include <string>

#include "flow/file_phases.h"
#include "fuzz_input.h"
#include "platform/profile_reader.h"
#include "platform/windows_path.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view descriptor = fuzz::Text(data, size);
  for (int index = 0; index <= 28; ++index) {
    std::string buffer(225, '\0');
    const int n = ReadProfileString(descriptor, "Files", "File" + std::to_string(index), "", buffer, 225);
    const std::string entry = buffer.substr(0, static_cast<std::size_t>(n > 0 ? n : 0));
    if (entry.empty()) break;
    std::string path, expectation;
    if (SplitEntry(entry, path, expectation)) continue;
    fuzz::Check(path + "," + expectation == entry, "an entry splits at its first comma");
    fuzz::Check(path.find(',') == std::string::npos, "the path holds no comma");
    WindowsPath parsed;
    ParseWindowsPath(path, parsed);
  }
  return 0;
}
