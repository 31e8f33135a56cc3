// machine.ini, the settings of a machine directory.
#include "fuzz_input.h"
#include "host/machine_ini.h"

using namespace removecb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IniSections sections;
  std::string problem;
  const bool read = ParseMachineIni(fuzz::Text(data, size), sections, problem);
  // The problem starts empty, so the comparison catches both a refusal without a reason and a
  // reason given beside an accepted text.
  fuzz::Check(read == problem.empty(), "a text is refused exactly when it has a problem");
  return 0;
}
