// registry.reg, the REGEDIT4 text of the registration database.
#include "fuzz_input.h"
#include "host/regedit_text.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  auto database = ParseRegedit(text);
  // The empty text is an empty database, which a rewrite gives its header.
  if (!database || text.empty()) return 0;
  fuzz::Check(FormatRegedit(*database) == text, "a database read is written back byte for byte");
  return 0;
}
