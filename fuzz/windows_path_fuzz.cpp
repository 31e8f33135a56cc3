// Windows paths as every file call takes them apart.
#include "fuzz_input.h"
#include "platform/windows_path.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WindowsPath path;
  // A nonzero result is a refusal, and what the path then holds is not checked.
  if (ParseWindowsPath(fuzz::Text(data, size), path)) return 0;
  fuzz::Check(path.drive >= 'A' && path.drive <= 'Z', "the drive is an upper-case letter");
  // So for C:\A\..\B the parser has to resolve the two dots or refuse the path; it may not pass
  // them on.
  for (const std::string& name : path.names) {
    fuzz::Check(!name.empty() && name != "." && name != "..", "no empty, . or .. name is left");
    fuzz::Check(name.find_first_of("\\/") == std::string::npos, "no name holds a separator");
    fuzz::Check(IsValidWindowsName(name), "every name is one the machine could hold");
  }
  return 0;
}
