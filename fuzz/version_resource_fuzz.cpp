// The version resource of a user.exe on the machine, and its data turned
// into the 16-bit layout.
#include "fuzz_input.h"
#include "host/module_version_resource.h"
#include "platform/version_data32.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file = fuzz::Text(data, size);
  auto resource = ModuleVersionResource(file);
  if (!resource) return 0;
  fuzz::Check(file.starts_with("MZ"), "only a module has a version resource");
  fuzz::Check(resource->size() <= file.size(), "the resource is bytes of the file");
  VersionDataInLayout16(*resource);
  return 0;
}
