/*
 * Checks Win32Registry against the real registry, under one top key that is deleted after each
 * test. Values are written with setValue and read back into caller-sized buffers, while lengths
 * count the terminating zero. Opened keys are handed out as numbers that lose their meaning once
 * closed.
 */
#include "win32/win32_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace removecb {
namespace {

// Keys of the test's own below HKEY_CLASSES_ROOT, gone again afterwards.
class Win32RegistryTest : public testing::Test {
 protected:
  // Runs even after a failed ASSERT, and calls Windows directly so that cleaning up does not rely
  // on the class under test.
  void TearDown() override { RegDeleteTreeA(HKEY_CLASSES_ROOT, kTop); }

  // The length comes back with the terminator counted, so one is taken off. "(none)" marks a
  // failed query, as opposed to an empty value.
  std::string query(const std::string& subKey, long length = 500) {
    std::string value(500, ' ');
    if (registry.queryValue(kClassesRoot, subKey, value, length) != kRegSuccess) return "(none)";
    return value.substr(0, static_cast<std::size_t>(length > 0 ? length - 1 : 0));
  }

  static constexpr const char* kTop = "removecb-test.zip";
  Win32Registry registry;
};

TEST_F(Win32RegistryTest, SetValueMakesThePathAndQueryReadsItBack) {
  const std::string command = std::string(kTop) + "\\shell\\open\\command";
  ASSERT_EQ(registry.setValue(kClassesRoot, command, kRegSz, "C:\\CB\\CRAM-BOX.EXE %1", 0), kRegSuccess);
  EXPECT_EQ(query(command), "C:\\CB\\CRAM-BOX.EXE %1");
  // The key in between exists but was given no value, so the query succeeds with empty text.
  EXPECT_EQ(query(std::string(kTop) + "\\shell"), "");
}

TEST_F(Win32RegistryTest, QueryCutsTheValueToTheLengthGiven) {
  ASSERT_EQ(registry.setValue(kClassesRoot, kTop, kRegSz, "Cram-Box_auto_file", 0), kRegSuccess);
  std::string value(500, ' ');
  // Nine bytes leave room for eight characters and the terminator, so the 18-character value is
  // cut to "Cram-Box".
  long length = 9;
  ASSERT_EQ(registry.queryValue(kClassesRoot, kTop, value, length), kRegSuccess);
  EXPECT_EQ(length, 9);
  EXPECT_EQ(value.substr(0, 9), std::string("Cram-Box\0", 9));
}

TEST_F(Win32RegistryTest, OpenedKeysAreNumbersOfTheirOwnUntilClosed) {
  ASSERT_EQ(registry.setValue(kClassesRoot, kTop, kRegSz, "Cram-Box_auto_file", 0), kRegSuccess);
  RegKey key = 0;
  ASSERT_EQ(registry.openKey(kClassesRoot, kTop, key), kRegSuccess);
  EXPECT_NE(key, 0u);
  EXPECT_NE(key, kClassesRoot);
  std::string value(500, ' ');
  long length = 500;
  ASSERT_EQ(registry.queryValue(key, "", value, length), kRegSuccess);
  // 18 characters and the terminator make 19.
  EXPECT_EQ(value.substr(0, static_cast<std::size_t>(length)), std::string("Cram-Box_auto_file\0", 19));
  EXPECT_EQ(registry.closeKey(key), kRegSuccess);
  EXPECT_EQ(registry.closeKey(key), kRegBadKey);
  EXPECT_EQ(registry.queryValue(key, "", value, length), kRegBadKey);
}

TEST_F(Win32RegistryTest, MissingKeyCannotBeOpenedOrDeleted) {
  // Preset to a nonzero number, to show that a failed open resets it to 0.
  RegKey key = 7;
  EXPECT_EQ(registry.openKey(kClassesRoot, kTop, key), kRegBadKey);
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(registry.deleteKey(kClassesRoot, kTop), kRegBadKey);
}

TEST_F(Win32RegistryTest, DeletionTakesTheSubkeysWithIt) {
  ASSERT_EQ(registry.setValue(kClassesRoot, std::string(kTop) + "\\shell\\open\\command", kRegSz, "x", 0), kRegSuccess);
  ASSERT_EQ(registry.setValue(kClassesRoot, std::string(kTop) + "\\DefaultIcon", kRegSz, "y", 0), kRegSuccess);
  EXPECT_EQ(registry.deleteKey(kClassesRoot, kTop), kRegSuccess);
  HKEY left = nullptr;
  // Asked of Windows directly, to confirm that the whole tree is gone.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, kTop, 0, KEY_READ, &left), ERROR_FILE_NOT_FOUND);
}

TEST_F(Win32RegistryTest, AnEmptyNameNeverDeletesTheOpenKeyItself) {
  ASSERT_EQ(registry.setValue(kClassesRoot, kTop, kRegSz, "x", 0), kRegSuccess);
  RegKey key = 0;
  ASSERT_EQ(registry.openKey(kClassesRoot, kTop, key), kRegSuccess);
  // In registry calls an empty subkey name commonly means the open key itself, so passing it on
  // could delete far more than intended. It is refused for opened and predefined keys alike.
  EXPECT_EQ(registry.deleteKey(key, ""), kRegBadKey);
  EXPECT_EQ(registry.deleteKey(kClassesRoot, ""), kRegBadKey);
  EXPECT_EQ(query(kTop), "x");
}

}  // namespace
}  // namespace removecb
