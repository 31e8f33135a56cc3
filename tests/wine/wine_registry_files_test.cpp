// The registry files of a prefix that Wine made itself: read and written
// again byte for byte.
#include <gtest/gtest.h>

#include "host/wine_registry_text.h"
#include "wine/wine_prefix.h"

namespace removecb::wine {
namespace {

TEST(WineRegistryFiles, APrefixsOwnFilesReadAndFormatByteForByte) {
  for (const char* name : {"system.reg", "user.reg", "userdef.reg"}) {
    SCOPED_TRACE(name);
    const std::string text = FileText(std::filesystem::path(PRISTINE_PREFIX) / name);
    ASSERT_FALSE(text.empty());
    const auto parsed = ParseWineRegistry(text);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->keys.empty());
    EXPECT_EQ(FormatWineRegistry(*parsed), text);
  }
  const auto system = ParseWineRegistry(FileText(std::filesystem::path(PRISTINE_PREFIX) / "system.reg"));
  EXPECT_EQ(WineStringValue(*system, "Software\\Microsoft\\Windows NT\\CurrentVersion", "currentbuild"), "7601");
  const auto user = ParseWineRegistry(FileText(std::filesystem::path(PRISTINE_PREFIX) / "user.reg"));
  EXPECT_EQ(WineStringValue(*user, "Software\\Wine\\X11 Driver", "Decorated"), "N");
}

}  // namespace
}  // namespace removecb::wine
