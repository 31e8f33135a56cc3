/*
 * Turns a tree of version blocks into bytes, depth first; a finished block is a multiple of four
 * long, so the next child starts aligned.
 */
#include "platform/version_data16.h"

namespace removecb {

namespace {

void PadToDword(std::string& out) {
  while (out.size() % 4 != 0) out += '\0';
}

}  // namespace

VersionBlock VersionString(std::string key, std::string_view text) {
  return VersionBlock{std::move(key), std::string(text) + '\0', {}};
}

std::string SerializeVersionData16(const VersionBlock& block) {
  std::string out(4, '\0');
  out += block.key;
  out += '\0';
  PadToDword(out);
  out += block.value;
  PadToDword(out);
  for (const VersionBlock& child : block.children) out += SerializeVersionData16(child);
  // The counts go in last, as the total includes the children; low byte first, 300 becomes 2C 01.
  out[0] = static_cast<char>(out.size() & 0xFF);
  out[1] = static_cast<char>(out.size() >> 8);
  out[2] = static_cast<char>(block.value.size() & 0xFF);
  out[3] = static_cast<char>(block.value.size() >> 8);
  return out;
}

}  // namespace removecb
