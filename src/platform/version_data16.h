// Version data in the 16-bit layout that VER.DLL hands out, which the
// program searches for the ANSI bytes of a key: blocks of a byte count, the
// value's byte count, the key with its NUL, the value and the child blocks,
// each part starting on a four-byte boundary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace removecb {

struct VersionBlock {
  std::string key;
  std::string value;  // bytes; a string's value holds its terminating NUL
  std::vector<VersionBlock> children;
};

// A string of a string table: its value is the text and a NUL.
VersionBlock VersionString(std::string key, std::string_view text);

std::string SerializeVersionData16(const VersionBlock& root);

}  // namespace removecb
