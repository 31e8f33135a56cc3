/*
 * Builds the version data as a tree of blocks and leaves its layout in bytes to
 * SerializeVersionData16. The one version text is used in two ways: as it stands for two of the
 * strings, and parsed into numbers for the binary fixed part. A version of "3.1" therefore stays
 * "3.1" in the strings but counts as 3.10 in the fixed part.
 */
#include "host/version_block.h"

#include <cstdint>

#include "host/version_number.h"
#include "platform/version_data16.h"

namespace removecb {

namespace {

// Low byte first whatever the host's byte order: 0x04E4 is written as E4 04.
void AppendWord(std::string& out, std::uint16_t word) {
  out += static_cast<char>(word & 0xFF);
  out += static_cast<char>(word >> 8);
}

void AppendDword(std::string& out, std::uint32_t dword) {
  AppendWord(out, static_cast<std::uint16_t>(dword & 0xFFFF));
  AppendWord(out, static_cast<std::uint16_t>(dword >> 16));
}

std::string FixedFileInfo(std::string_view version) {
  constexpr std::uint32_t kSignature = 0xFEEF04BD;
  constexpr std::uint32_t kStructureVersion = 0x00010000;
  constexpr std::uint32_t kFlagsMask = 0x3F;
  constexpr std::uint32_t kDosWindows16 = 0x00010001;
  constexpr std::uint32_t kDynamicLibrary = 2;
  VersionNumber v = ParseVersionNumber(version);
  // Major number in the high word, minor in the low one: "3.10" gives 0x0003000A. The mask keeps a
  // minor number above 65535 out of the major's half.
  const std::uint32_t high = v.majorPart << 16 | (v.minorPart & 0xFFFF);
  std::string out;
  // The order is that of VS_FIXEDFILEINFO, 13 dwords or 52 bytes. The high halves of the file and
  // product versions are the same value, each followed by a low half of 0.
  for (std::uint32_t dword : {kSignature, kStructureVersion, high, 0u, high, 0u, kFlagsMask, 0u,
                              kDosWindows16, kDynamicLibrary, 0u, 0u, 0u})
    AppendDword(out, dword);
  return out;
}

}  // namespace

std::string UserExeVersionBlock(std::string_view version) {
  // Short texts before "FileVersion" keep it within the first 256 bytes,
  // which is all a caller usually asks for.
  VersionBlock strings{"040904E4", "",
                       {VersionString("CompanyName", "Host machine"),
                        VersionString("FileDescription", "User interface library"),
                        VersionString("FileVersion", version),
                        VersionString("InternalName", "USER"),
                        VersionString("OriginalFilename", "USER.EXE"),
                        VersionString("ProductName", "Operating system"),
                        VersionString("ProductVersion", version)}};
  // These two words must agree with the string table's name, "040904E4", since callers build that
  // name from the translation to find the strings.
  std::string translation;
  AppendWord(translation, 0x0409);  // U.S. English
  AppendWord(translation, 0x04E4);  // code page 1252
  VersionBlock root{"VS_VERSION_INFO", FixedFileInfo(version),
                    {VersionBlock{"StringFileInfo", "", {strings}},
                     VersionBlock{"VarFileInfo", "", {VersionBlock{"Translation", translation, {}}}}}};
  return SerializeVersionData16(root);
}

}  // namespace removecb
