// Profile files that are hard to read right, each with a key to read from it
// and what the kernel's profile functions find.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace removecb::test {

struct ProfileCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  std::string expected;  // fallback "FB" when the key is not found
  int size = 255;
};

inline void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

const std::vector<ProfileCase>& AwkwardProfiles();

}  // namespace removecb::test
