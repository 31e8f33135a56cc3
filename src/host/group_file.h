// The group files of Program Manager below Windows 95 (.GRP).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace removecb {

// The group name a .GRP file holds: the NUL-terminated text at the offset in
// the little-endian word at byte 22, after the "PMCC" header; none when the
// data is not of that form.
std::optional<std::string> GroupFileName(std::string_view data);

}  // namespace removecb
