// The two profile readers: the uninstall descriptor and WIN.INI.
#pragma once

#include <string>
#include <string_view>

namespace removecb {

class Program;

inline constexpr const char* kDescriptorName = "RemoveCb.inf";
// The product's section of WIN.INI.
inline constexpr const char* kWinIniSection = "Cram-Box";

// Text mode only: every caller wants text. A missing key, an empty value, a
// missing file and a failed read all give the empty text.
std::string ReadProfile(Program& program, std::string_view section, std::string_view key,
                        std::string_view file);
// Leaves the default pointer behind.
std::string ReadWinIniValue(Program& program, std::string_view section, std::string_view key);

// ReadProfile on the descriptor in InfDir.
std::string ReadDescriptor(Program& program, std::string_view section, std::string_view key);

}  // namespace removecb
