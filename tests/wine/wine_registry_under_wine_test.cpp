// The prefix's system.reg as WineRegistry rewrites it, read back by Wine:
// the product's keys set and deleted while no wineserver runs, then Wine
// loads the file without complaint, finds the keys as they were set, and
// keeps every other key.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "common/ansi.h"
#include "host/wine_registry.h"
#include "wine/wine_prefix.h"

namespace removecb::wine {
namespace {

namespace fs = std::filesystem;

// ANSI texts, as the program gives them.
const std::pair<const char*, const char*> kProductKeys[] = {
    {".zip", "Cram-Box_auto_file"},
    {".zip\\shell\\open\\command", "C:\\CB\\CRAM-BOX.EXE \"%1\""},
    {"Cram-Box_auto_file", "Cram-Box Archiv\xe9 [1]"},
    {"Cram-Box_auto_file\\shell\\open\\command", "C:\\CB\\CRAM-BOX.EXE %1"},
    {"Cram-Box_auto_file\\DefaultIcon", "C:\\CB\\CRAM-BOX.EXE,0"},
};

// How reg query shows an ANSI text: in the OEM code page 437, where é is 0x82.
std::string AsOem(std::string text) {
  std::replace(text.begin(), text.end(), '\xe9', '\x82');
  return text;
}

bool IsProducts(std::string_view section) {
  const std::string upper = ToAnsiUpper(section);
  return upper.starts_with("[HKEY_LOCAL_MACHINE\\SOFTWARE\\CLASSES\\.ZIP") ||
         upper.starts_with("[HKEY_LOCAL_MACHINE\\SOFTWARE\\CLASSES\\CRAM-BOX_AUTO_FILE");
}

// A reg export (UTF-16 text) as UTF-8, less the product's keys.
std::string OtherKeys(const std::string& utf16) {
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2)
    wide += static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) | static_cast<unsigned char>(utf16[i + 1]) << 8);
  std::string utf8;
  for (char16_t c : wide) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      std::ostringstream escaped;
      escaped << "<U+" << std::hex << static_cast<unsigned>(c) << ">";
      utf8 += escaped.str();
    }
  }
  std::string kept;
  bool skipping = false;
  std::istringstream in(utf8);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[")) skipping = IsProducts(line);
    if (!skipping) kept += line + "\n";
  }
  return kept;
}

class WineRegistryUnderWine : public ::testing::Test {
 protected:
  WineRegistryUnderWine() : prefix(WindowsVersion::Win95, false) {
    config.root = prefix.driveC().parent_path();
    config.registryFormat = RegistryFormat::Wine;
  }

  // HKLM as reg export gives it, less the product's keys.
  std::string machineKeys() {
    const fs::path file = prefix.work() / "hklm.reg";
    EXPECT_EQ(prefix.run({"reg", "export", "HKLM", WinePrefix::windowsPath(file), "/y"}, nullptr, false), 0);
    return OtherKeys(FileText(file));
  }

  // What the wineserver that the first call starts says of the files it loads.
  std::string complaintsOnLoading() {
    EXPECT_EQ(prefix.run({"reg", "query", "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion", "/v", "CurrentBuild"},
                         nullptr, false),
              0);
    return FileText(prefix.work() / "run.err");
  }

  std::vector<std::string> productKeys() {
    std::vector<std::string> lines = prefix.classesKeys(".zip");
    for (std::string& line : prefix.classesKeys("Cram-Box_auto_file")) lines.push_back(std::move(line));
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  WinePrefix prefix;
  MachineConfig config;
};

TEST_F(WineRegistryUnderWine, WineReadsTheKeysSetAndDeletedAndKeepsEveryOtherKey) {
  const std::string before = machineKeys();
  ASSERT_NE(before.find("[HKEY_LOCAL_MACHINE\\Software\\Classes\\.chm]"), std::string::npos) << before.substr(0, 300);
  ASSERT_TRUE(productKeys().empty()) << "a fresh prefix has none";
  prefix.stopServer();
  {
    WineRegistry registry(config);
    for (const auto& [key, value] : kProductKeys)
      ASSERT_EQ(registry.setValue(kClassesRoot, key, kRegSz, value, 0), kRegSuccess) << key;
  }
  EXPECT_EQ(complaintsOnLoading(), "");
  std::vector<std::string> expected;
  for (const auto& [key, value] : kProductKeys) {
    expected.push_back(std::string(key) + "|");
    expected.push_back(std::string(key) + "|(Default)=" + AsOem(value));
  }
  expected.insert(expected.end(), {".zip\\shell|", ".zip\\shell\\open|", "Cram-Box_auto_file\\shell|",
                                   "Cram-Box_auto_file\\shell\\open|"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(productKeys(), expected);
  EXPECT_EQ(machineKeys(), before);

  prefix.stopServer();
  {
    WineRegistry registry(config);
    ASSERT_EQ(registry.deleteKey(kClassesRoot, ".ZIP"), kRegSuccess);
    ASSERT_EQ(registry.deleteKey(kClassesRoot, "cram-box_auto_file"), kRegSuccess);
  }
  EXPECT_EQ(complaintsOnLoading(), "");
  EXPECT_TRUE(productKeys().empty());
  EXPECT_EQ(machineKeys(), before);
}

}  // namespace
}  // namespace removecb::wine
