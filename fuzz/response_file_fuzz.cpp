// Response files: answers and window events, one a line.
#include "fuzz_input.h"
#include "platform/window_system.h"
#include "ui/response_file.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Starting at 0 requires line numbers from 1 up, and the strict comparison allows one entry a
  // line at most.
  int previous = 0;
  for (const ResponseEntry& entry : ParseResponseFile(fuzz::Text(data, size))) {
    fuzz::Check(entry.line > previous, "entries come in the order of their lines");
    previous = entry.line;
    fuzz::Check(!entry.text.empty(), "an entry is never blank");
    // The button numbers run from OK to No without a gap, so testing the two ends is enough.
    if (entry.kind == ResponseEntry::Kind::Answer)
      fuzz::Check(entry.answer >= kIdOk && entry.answer <= kIdNo, "an answer is one of the seven");
    if (entry.kind == ResponseEntry::Kind::Key)
      fuzz::Check(entry.key.code >= 1 && entry.key.code <= 254, "a key's code is a virtual key");
    if (entry.isWindowEvent()) fuzz::Check(!entry.window.empty(), "a window event names its window");
    // Checked both ways: an invalid entry must say why, and a usable one must carry no complaint.
    fuzz::Check((entry.kind == ResponseEntry::Kind::Invalid) == !entry.problem.empty(),
                "an entry is invalid exactly when it has a problem");
  }
  return 0;
}
