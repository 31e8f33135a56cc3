// The version resource of a module, read from its bytes, and user.exe's
// version data in a Wine prefix, found where Wine's library looks and given
// in the 16-bit layout.
#include "host/module_version_resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/host_file_system.h"
#include "host/host_version_library.h"
#include "host/version_block.h"
#include "support/machine_dir.h"

namespace removecb {
namespace {

using namespace std::string_literals;

void Put(std::string& out, std::size_t at, std::uint32_t value, unsigned size) {
  if (out.size() < at + size) out.resize(at + size, '\0');
  for (unsigned i = 0; i < size; ++i) out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

void Align(std::string& out) { out.resize((out.size() + 3) & ~std::size_t{3}, '\0'); }

// A block of the 32-bit layout: UTF-16 key, value, children.
std::string Block32(const std::string& key, const std::string& value, bool text, const std::string& children = {}) {
  std::string out(6, '\0');
  for (char c : key + '\0') out += {c, '\0'};
  Align(out);
  std::string encoded;
  if (text)
    for (char c : value + '\0') encoded += {c, '\0'};
  else
    encoded = value;
  out += encoded;
  if (!children.empty()) Align(out);
  out += children;
  Put(out, 0, static_cast<std::uint32_t>(out.size()), 2);
  Put(out, 2, static_cast<std::uint32_t>(text ? encoded.size() / 2 : encoded.size()), 2);
  Put(out, 4, text ? 1 : 0, 2);
  return out;
}

std::string VersionData32(const std::string& version) {
  std::string strings = Block32("FileVersion", version, true);
  Align(strings);
  std::string table = Block32("040904E4", "", true, strings);
  return Block32("VS_VERSION_INFO", std::string(52, '\x01'), false, Block32("StringFileInfo", "", true, table));
}

// A 64-bit module with one section, .rsrc, that holds the version resource
// (type 16, name 1, language 0x409) at file offset 0x200, address 0x1000.
std::string Module(const std::string& data) {
  std::string pe;
  Put(pe, 0, 0x5A4D, 2);
  Put(pe, 0x3C, 0x40, 4);
  Put(pe, 0x40, 0x00004550, 4);
  Put(pe, 0x44, 0x8664, 2);
  Put(pe, 0x46, 1, 2);       // one section
  Put(pe, 0x54, 0xF0, 2);    // optional header's size
  Put(pe, 0x58, 0x20B, 2);   // PE32+
  Put(pe, 0x58 + 108, 16, 4);
  Put(pe, 0x58 + 112 + 16, 0x1000, 4);  // the resource directory
  Put(pe, 0x58 + 112 + 20, static_cast<std::uint32_t>(0x58 + data.size()), 4);
  const std::size_t section = 0x58 + 0xF0;
  pe.resize(section);
  pe += ".rsrc";
  Put(pe, section + 8, static_cast<std::uint32_t>(0x58 + data.size()), 4);
  Put(pe, section + 12, 0x1000, 4);
  Put(pe, section + 16, static_cast<std::uint32_t>(0x58 + data.size()), 4);
  Put(pe, section + 20, 0x200, 4);
  pe.resize(0x200, '\0');
  std::string rsrc;
  Put(rsrc, 0x0E, 1, 2);
  Put(rsrc, 0x10, 16, 4);
  Put(rsrc, 0x14, 0x80000018, 4);
  Put(rsrc, 0x18 + 0x0E, 1, 2);
  Put(rsrc, 0x18 + 0x10, 1, 4);
  Put(rsrc, 0x18 + 0x14, 0x80000030, 4);
  Put(rsrc, 0x30 + 0x0E, 1, 2);
  Put(rsrc, 0x30 + 0x10, 0x409, 4);
  Put(rsrc, 0x30 + 0x14, 0x48, 4);
  Put(rsrc, 0x48, 0x1058, 4);
  Put(rsrc, 0x4C, static_cast<std::uint32_t>(data.size()), 4);
  rsrc.resize(0x58, '\0');
  return pe + rsrc + data;
}

// A 16-bit module whose resource table (alignment 16) lists an icon, then
// the version resource at 0x100, as Windows 3.1's user.exe has it.
std::string Module16(const std::string& data) {
  std::string ne;
  Put(ne, 0, 0x5A4D, 2);
  Put(ne, 0x3C, 0x40, 4);
  Put(ne, 0x40, 0x454E, 2);
  Put(ne, 0x40 + 0x24, 0x40, 2);  // the resource table at 0x80
  Put(ne, 0x40 + 0x26, 0x70, 2);  // the resident names after it
  Put(ne, 0x80, 4, 2);
  Put(ne, 0x82, 0x8003, 2);       // an icon
  Put(ne, 0x84, 1, 2);
  Put(ne, 0x8A + 6, 0x8001, 2);
  Put(ne, 0x96, 0x8010, 2);       // the version
  Put(ne, 0x98, 1, 2);
  Put(ne, 0x9E, 0x10, 2);
  Put(ne, 0xA0, static_cast<std::uint32_t>((data.size() + 15) / 16), 2);
  Put(ne, 0xA4, 0x8001, 2);
  Put(ne, 0xAA, 0, 2);
  ne.resize(0x100, '\0');
  return ne + data + std::string(15 - (data.size() + 15) % 16, '\0');
}

TEST(ModuleVersionResource, FindsTheVersionResourceAndNothingInACutFile) {
  const std::string data32 = VersionData32("4.00"), data16 = UserExeVersionBlock("3.10");
  for (const auto& [module, data] : {std::pair{Module(data32), data32}, std::pair{Module16(data16), data16}}) {
    EXPECT_EQ(ModuleVersionResource(module).value_or("none").substr(0, data.size()), data);
    // Cut anywhere, the file gives nothing rather than bytes past its end.
    for (std::size_t size = 0; size < module.size(); size += 7)
      EXPECT_FALSE(ModuleVersionResource(module.substr(0, size))) << size;
  }
  EXPECT_FALSE(ModuleVersionResource("MZ not a module"));
}

class PrefixUserExe : public testing::Test {
 protected:
  PrefixUserExe() {
    config_.winePrefix = config_.userExeFromFiles = true;
    config_.windowsDirectory = "C:\\windows";
    machine_.makeDirectory("C:\\windows\\system32");
  }
  Err read(std::string& buffer) { return library_.fileVersionInfo("user.exe", 0, 256, buffer); }

  test::MachineDir machine_;
  MachineConfig config_ = machine_.config();
  HostFileSystem files_{config_};
  HostVersionLibrary library_{config_, files_};
};

TEST_F(PrefixUserExe, MissingIsFileNotFound) {
  std::string buffer(256, ' ');
  EXPECT_EQ(read(buffer), kFileNotFound);
  EXPECT_EQ(buffer, std::string(256, ' '));
}

TEST_F(PrefixUserExe, PlantedOneGivesItsDataIn16BitLayout) {
  machine_.writeFile("C:\\windows\\system\\USER.EXE", Module(VersionData32("4.00")));
  std::string buffer(256, ' ');
  ASSERT_EQ(read(buffer), kNoError);
  EXPECT_EQ(buffer.substr(4, 16), "VS_VERSION_INFO\0"s);
  const std::size_t at = buffer.find("FileVersion");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(buffer.substr(at, 17), "FileVersion\0" "4.00\0"s);
}

// Windows 3.1's own user.exe: its data is in the 16-bit layout already.
TEST_F(PrefixUserExe, A16BitOneGivesItsDataAsItIs) {
  const std::string data = UserExeVersionBlock("3.10");
  machine_.writeFile("C:\\windows\\system\\user.exe", Module16(data));
  std::string buffer(256, ' ');
  ASSERT_EQ(read(buffer), kNoError);
  EXPECT_EQ(buffer.substr(0, data.size()), data.substr(0, 256));
}

TEST_F(PrefixUserExe, OneWithoutVersionDataLeavesTheBufferWithoutError) {
  machine_.writeFile("C:\\windows\\user.exe", "MZ and nothing more");
  std::string buffer(256, ' ');
  EXPECT_EQ(read(buffer), kNoError);
  EXPECT_EQ(buffer, std::string(256, ' '));
}

}  // namespace
}  // namespace removecb
