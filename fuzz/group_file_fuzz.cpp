// Program Manager's .GRP files, whose group name the host reads.
#include "fuzz_input.h"
#include "host/group_file.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file = fuzz::Text(data, size);
  auto name = GroupFileName(file);
  if (!name) return 0;
  fuzz::Check(file.starts_with("PMCC"), "only a group file has a group name");
  fuzz::Check(name->find('\0') == std::string::npos && name->size() < file.size(), "the name is a text of the file");
  return 0;
}
