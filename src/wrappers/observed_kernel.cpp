#include "wrappers/observed_kernel.h"

#include <string>

namespace removecb {

// Only a number the kernel picked made a file; the caller's own only forms a name.
unsigned ObservedKernel::tempFileName(char drive, std::string_view prefix, unsigned unique, std::string& buffer) {
  const unsigned number = KernelWrapper::tempFileName(drive, prefix, unique, buffer);
  if (unique == 0 && number != 0)
    journal_.record(Event{"change", {}}.add("op", std::string("write")).add("path", buffer.substr(0, buffer.find('\0'))));
  return number;
}

}  // namespace removecb
