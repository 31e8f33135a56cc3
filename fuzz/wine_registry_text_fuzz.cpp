// system.reg and user.reg, Wine's registry text.
#include <chrono>

#include "fuzz_input.h"
#include "host/wine_registry_text.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  auto registry = ParseWineRegistry(text);
  if (!registry) return 0;
  // Compared before the changes below, which alter the registry in place.
  fuzz::Check(FormatWineRegistry(*registry) == text, "a registry read is written back byte for byte");
  // Each key's default value written anew, and dated, reads back as set.
  const std::u16string value = u"C:\\x \"%1\" \u00e9\u20ac\x01" u"7";
  // The value's backslash, quotes, accented letter, euro sign and control character try the
  // escapes; the 7 behind the last shows whether an escape swallows a digit that follows.
  for (WineRegistryKey& key : registry->keys) {
    SetWineDefaultValue(key, value);
    // A fixed moment, so the same input always gives the same run.
    StampWineKey(key, std::chrono::system_clock::time_point(std::chrono::seconds(1703490000)));
  }
  auto reread = ParseWineRegistry(FormatWineRegistry(*registry));
  // Check aborts on failure, so the loop below can rely on a registry being there.
  fuzz::Check(reread.has_value(), "a rewritten registry can be read");
  for (const WineRegistryKey& key : reread->keys) {
    const WineRegistryValue* found = FindWineValue(*reread, key.name, u"");
    fuzz::Check(found && found->text == value, "a default value set reads back");
  }
  return 0;
}
