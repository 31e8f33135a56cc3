#include "host/version_block.h"

#include <cstdint>
#include <vector>

#include "host/version_number.h"

namespace removecb {

namespace {

// One block: a byte count, the value's byte count, the key with its NUL, the
// value and the child blocks, each part starting on a four-byte boundary.
struct Block {
  std::string key;
  std::string value;
  std::vector<Block> children;
};

void AppendWord(std::string& out, std::uint16_t word) {
  out += static_cast<char>(word & 0xFF);
  out += static_cast<char>(word >> 8);
}

void AppendDword(std::string& out, std::uint32_t dword) {
  AppendWord(out, static_cast<std::uint16_t>(dword & 0xFFFF));
  AppendWord(out, static_cast<std::uint16_t>(dword >> 16));
}

void PadToDword(std::string& out) {
  while (out.size() % 4 != 0) out += '\0';
}

std::string Serialize(const Block& block) {
  std::string out(4, '\0');
  out += block.key;
  out += '\0';
  PadToDword(out);
  out += block.value;
  PadToDword(out);
  for (const Block& child : block.children) out += Serialize(child);
  out[0] = static_cast<char>(out.size() & 0xFF);
  out[1] = static_cast<char>(out.size() >> 8);
  out[2] = static_cast<char>(block.value.size() & 0xFF);
  out[3] = static_cast<char>(block.value.size() >> 8);
  return out;
}

// A string's value holds its terminating NUL.
Block StringEntry(std::string key, std::string_view text) {
  return Block{std::move(key), std::string(text) + '\0', {}};
}

std::string FixedFileInfo(std::string_view version) {
  constexpr std::uint32_t kSignature = 0xFEEF04BD;
  constexpr std::uint32_t kStructureVersion = 0x00010000;
  constexpr std::uint32_t kFlagsMask = 0x3F;
  constexpr std::uint32_t kDosWindows16 = 0x00010001;
  constexpr std::uint32_t kDynamicLibrary = 2;
  VersionNumber v = ParseVersionNumber(version);
  const std::uint32_t high = v.majorPart << 16 | (v.minorPart & 0xFFFF);
  std::string out;
  for (std::uint32_t dword : {kSignature, kStructureVersion, high, 0u, high, 0u, kFlagsMask, 0u,
                              kDosWindows16, kDynamicLibrary, 0u, 0u, 0u})
    AppendDword(out, dword);
  return out;
}

}  // namespace

std::string UserExeVersionBlock(std::string_view version) {
  // Short texts before "FileVersion" keep it within the first 256 bytes,
  // which is all a caller usually asks for.
  Block strings{"040904E4", "",
                {StringEntry("CompanyName", "Host machine"),
                 StringEntry("FileDescription", "User interface library"),
                 StringEntry("FileVersion", version),
                 StringEntry("InternalName", "USER"),
                 StringEntry("OriginalFilename", "USER.EXE"),
                 StringEntry("ProductName", "Operating system"),
                 StringEntry("ProductVersion", version)}};
  std::string translation;
  AppendWord(translation, 0x0409);  // U.S. English
  AppendWord(translation, 0x04E4);  // code page 1252
  Block root{"VS_VERSION_INFO", FixedFileInfo(version),
             {Block{"StringFileInfo", "", {strings}},
              Block{"VarFileInfo", "", {Block{"Translation", translation, {}}}}}};
  return Serialize(root);
}

}  // namespace removecb
