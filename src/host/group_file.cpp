/*
 * Follows the offset stored in the header to the group's name, and gives none once a check fails.
 */
#include "host/group_file.h"

namespace removecb {

namespace {
constexpr std::size_t kNameOffsetAt = 22;
}  // namespace

std::optional<std::string> GroupFileName(std::string_view data) {
  if (data.size() < kNameOffsetAt + 2 || !data.starts_with("PMCC")) return std::nullopt;
  // Low byte first: 0x34 then 0x12 make 0x1234. Without the unsigned casts a byte from 0x80 up
  // could turn negative.
  const std::size_t offset = static_cast<unsigned char>(data[kNameOffsetAt]) |
                             static_cast<std::size_t>(static_cast<unsigned char>(data[kNameOffsetAt + 1])) << 8;
  const std::size_t end = data.find('\0', offset);
  if (offset >= data.size() || end == std::string_view::npos) return std::nullopt;
  return std::string(data.substr(offset, end - offset));
}

}  // namespace removecb
