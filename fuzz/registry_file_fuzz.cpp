// registry.reg, the REGEDIT4 text of the registration database.
#include "fuzz_input.h"
#include "host/regedit_text.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto keys = ParseRegedit(fuzz::Text(data, size));
  if (!keys) return 0;
  const std::string written = FormatRegedit(*keys);
  auto again = ParseRegedit(written);
  fuzz::Check(again && FormatRegedit(*again) == written, "a database rewritten reads back the same");
  return 0;
}
