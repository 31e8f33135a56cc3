/*
 * Reads profile values into fixed buffers and cuts them to the length the system reports, so
 * padding does not reach the callers. ReadDescriptor depends on InfDir being set first.
 */
#include "flow/readers.h"

#include "flow/program.h"

namespace removecb {

namespace {
constexpr int kDescriptorBuffer = 225;
constexpr int kWinIniBuffer = 255;

std::string Leading(const std::string& buffer, int n) {
  // The test for n <= 0 also keeps a negative count from becoming a huge size_t.
  return n <= 0 ? std::string() : buffer.substr(0, static_cast<size_t>(n));
}
}  // namespace

std::string ReadProfile(Program& program, std::string_view section, std::string_view key,
                        std::string_view file) {
  std::string buffer(kDescriptorBuffer, '\0');
  // The size passed must match the buffer's length, or the call could write past its end.
  int n = program.os.kernel.privateProfileString(section, key, "", buffer, kDescriptorBuffer, file);
  return Leading(buffer, n);
}

std::string ReadWinIniValue(Program& program, std::string_view section, std::string_view key) {
  program.pointer(Pointer::Hourglass);
  std::string buffer(kWinIniBuffer, '\0');
  int n = program.os.kernel.profileString(section, key, "", buffer, kWinIniBuffer);
  std::string value = Leading(buffer, n);
  program.pointer(Pointer::Default);
  return value;
}

std::string ReadDescriptor(Program& program, std::string_view section, std::string_view key) {
  return ReadProfile(program, section, key, program.state.InfDir + kDescriptorName);
}

}  // namespace removecb
