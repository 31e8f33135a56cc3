/*
 * Checks how a Wine registry file is read, written and edited as text. Tables of small files go
 * through ParseWineRegistry, which yields the whole registry or nothing, and then through
 * FormatWineRegistry, which must give back the same bytes where nothing was edited.
 * WineStringValue reads from the parsed keys. SetWineDefaultValue and StampWineKey change a key in
 * place, so their tests compare the whole written file to show that the other lines stayed. Texts
 * cross three encodings: UTF-8 with escapes in the file, UTF-16 for new keys and values, and ANSI
 * for values read.
 */
#include "host/wine_registry_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace removecb {
namespace {

// Ends right after the #arch line with no empty line, so the key texts appended to it open with
// their own line break.
const std::string kHead =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to REGISTRY\\\\Machine\n"
    "\n"
    "#arch=win64\n";

// 2023-12-25 07:40:00 UTC, and its FILETIME in Wine's hex.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1703490000));
// FILETIME counts steps of 100 ns from 1601, which is 11644473600 seconds before 1970: (1703490000
// + 11644473600) * 10000000 = 133479636000000000, or 1da370590874800 in hex. It must change
// together with kNow.
constexpr std::string_view kNowTime = "#time=1da370590874800";

std::string File(const std::string& keys) { return kHead + keys; }

// The key path is given unescaped, with single backslashes, and an empty name asks for the default
// value, written @ in the file. A value of nullopt is expected alike for a missing key, a missing
// value and one that is not a string.
struct ReadCase {
  const char* what;
  std::string keys;  // the file after the head
  std::string key, name;
  std::optional<std::string> value;  // ANSI, as WineStringValue gives it
};

// Every text is kept byte for byte, and reads as Wine reads it.
TEST(WineRegistryTextTest, ReadsWhatWineWritesAndKeepsItAsItIs) {
  using namespace std::string_literals;
  const std::string wine = "\n[Software\\\\Wine] 1703490000\n#time=1da370590874800\n";
  // In the octal row, \0017 is byte 01 followed by the character 7, and \33 is byte 1b. In the hex
  // row, \x00e9a is e9 followed by an a, and \x20ac is the euro sign, byte 80 in ANSI. The NUL row
  // needs the s suffix, since a plain literal would end at the NUL and expect just "a".
  const ReadCase cases[] = {
      {"backslashes and quotes", wine + "@=\"C:\\\\CB\\\\CRAM-BOX.EXE \\\"%1\\\"\"\n", "Software\\Wine", "",
       "C:\\CB\\CRAM-BOX.EXE \"%1\""},
      {"C's escapes", wine + "\"V\"=\"a\\tb\\nc\\rd\\ae\\\\\"\n", "Software\\Wine", "V", "a\tb\nc\rd\ae\\"},
      {"a NUL inside", wine + "\"V\"=\"a\\0b\"\n", "Software\\Wine", "V", "a\0b"s},
      {"octal: at most three digits", wine + "\"V\"=\"\\0017\\33x\"\n", "Software\\Wine", "V", "\x01" "7\x1bx"},
      {"hex: at most four digits", wine + "\"V\"=\"caf\\xe9 \\x00e9a \\x20ac\"\n", "Software\\Wine", "V",
       "caf\xe9 \xe9" "a \x80"},
      {"a character the code page lacks", wine + "\"V\"=\"\\x411!\"\n", "Software\\Wine", "V", "?!"},
      {"\\x without digits, other escapes as themselves", wine + "\"V\"=\"\\xg\\q\\[\"\n", "Software\\Wine", "V", "xgq["},
      {"UTF-8 as written by hand", wine + "\"V\"=\"caf\xc3\xa9\"\n", "Software\\Wine", "V", "caf\xe9"},
      {"an expandable string", wine + "\"V\"=str(2):\"%SystemRoot%\\\\x\"\n", "Software\\Wine", "V", "%SystemRoot%\\x"},
      {"a multi-string is no string", wine + "\"V\"=str(7):\"a\\0b\\0\"\n", "Software\\Wine", "V", std::nullopt},
      {"a dword is no string", wine + "\"V\"=dword:0000000a\n", "Software\\Wine", "V", std::nullopt},
      {"continued hex lines", wine + "\"V\"=hex:01,02,\\\n  03,04\n\"W\"=\"w\"\n", "Software\\Wine", "W", "w"},
      {"Wine's own types", wine + "@=hex(ffff0007):03,00,00,00\n\"W\"=hex(2):41,00,00,00\n", "Software\\Wine", "",
       std::nullopt},
      {"names without regard to case", wine + "\"Version\"=\"win95\"\n", "SOFTWARE\\wine", "VERSION", "win95"},
      {"escapes in key names", "\n[Software\\\\caf\\xe9\\]x] 1\n@=\"d\"\n", "Software\\caf\xe9]x", "", "d"},
      {"the last of a key written twice",
       wine + "\"V\"=\"first\"\n" + wine + "\"W\"=\"w\"\n" + wine + "\"v\"=\"last\"\n", "Software\\Wine", "V", "last"},
      {"options, comments, spaces, no time stamp",
       "\n;; a comment\n  [Software\\\\Wine]\n#class=\"c\"\n#link\n#unknown\n  \"V\" = \"x\"  \n", "Software\\Wine",
       "V", "x"},
      {"no line end at the end", wine + "\"V\"=\"x\"", "Software\\Wine", "V", "x"},
      {"a missing value", wine + "\"V\"=\"x\"\n", "Software\\Wine", "W", std::nullopt},
      {"a missing key", wine, "Software\\Wine\\Sub", "", std::nullopt},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = File(c.keys);
    const auto parsed = ParseWineRegistry(text);
    ASSERT_TRUE(parsed);
    // Holds for the rows without a string to return as well: a line that the lookup cannot use
    // must still survive unchanged.
    EXPECT_EQ(FormatWineRegistry(*parsed), text);
    EXPECT_EQ(WineStringValue(*parsed, c.key, c.name), c.value);
  }
}

TEST(WineRegistryTextTest, RefusesWhatItCannotRewriteSafely) {
  const std::string key = "\n[Software\\\\Wine] 1703490000\n";
  // Where the head is not itself at fault, it is one that parses, so the refusal comes from the
  // bad line. The NUL row passes its length, 7, because a string built from the bare literal would
  // end at the NUL and be refused as an unclosed string instead.
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another format", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.txt]\n"},
      {"another version", "WINE REGISTRY Version 1\n"},
      {"an unknown architecture", "WINE REGISTRY Version 2\n#arch=win16\n" + key},
      {"a value before any key", kHead + "@=\"a\"\n"},
      {"an unknown line", File(key + "txtfile\n")},
      {"an unclosed key", File("\n[Software\\\\Wine\\]\n")},
      {"text after the time stamp", File("\n[Software\\\\Wine] 17 x\n")},
      {"an empty name along the key", File("\n[Software\\\\\\\\Wine] 1\n")},
      {"an unclosed string", File(key + "@=\"abc\n")},
      {"a backslash ending the line", File(key + "@=\"abc\\\n")},
      {"text after a string", File(key + "@=\"a\" b\n")},
      {"no equals sign", File(key + "\"V\" \"a\"\n")},
      {"an unknown type", File(key + "@=str(3):\"a\"\n")},
      {"a byte above 255", File(key + "@=hex:1ff\n")},
      {"a bad byte", File(key + "@=hex:01,zz\n")},
      {"a continuation at the end", File(key + "@=hex:01,\\\n")},
      {"a long dword", File(key + "@=dword:123456789\n")},
      {"a type without digits", File(key + "@=hex():01\n")},
      {"bytes that are not UTF-8", File(key + "@=\"caf\xe9\"\n")},
      {"a NUL byte", File(key + std::string("@=\"a\0\"\n", 7))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // One bad line refuses the whole text. A registry with that line dropped would lose it when
    // written back.
    EXPECT_FALSE(ParseWineRegistry(c.text));
  }
}

TEST(WineRegistryTextTest, WritesKeysAndValuesAsWineDoes) {
  WineRegistryText text = *ParseWineRegistry(kHead);
  text.keys.push_back(NewWineKey(u"Software\\Classes\\caf\u00e9[1]", kNow));
  SetWineDefaultValue(text.keys.back(), AnsiToWine("C:\\CB\\CRAM-BOX.EXE \"%1\" caf\xe9" "1 \x01" "7\t"));
  const std::string written = FormatWineRegistry(text);
  // An escape is padded when the next character could be read as part of it: e9 before a bracket
  // is written \xe9, but before the digit 1 it is \x00e9, and byte 01 before 7 is \001. Unpadded,
  // \xe91 would read back as the single character e91.
  EXPECT_EQ(written, kHead + "\n[Software\\\\Classes\\\\caf\\xe9\\[1\\]] 1703490000\n" + std::string(kNowTime) +
                         "\n@=\"C:\\\\CB\\\\CRAM-BOX.EXE \\\"%1\\\" caf\\x00e91 \\0017\\t\"\n");
  const auto reread = ParseWineRegistry(written);
  ASSERT_TRUE(reread);
  // Asks in another case than was written; C9 is the ANSI capital of e9, so the match folds more
  // than the ASCII letters.
  EXPECT_EQ(WineStringValue(*reread, "software\\classes\\CAF\xc9[1]", ""),
            "C:\\CB\\CRAM-BOX.EXE \"%1\" caf\xe9" "1 \x01" "7\t");
}

// A value set anew takes the place of the old one, its continued lines with
// it, or goes before the others; the key's other lines stay.
TEST(WineRegistryTextTest, SettingTheDefaultValueChangesOnlyItsLine) {
  // With two @ lines the second is replaced, because a lookup takes the last; replacing the first
  // would leave "b" in force.
  const struct {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"in place of a string", "\n[K] 1\n#time=1\n\"A\"=\"a\"\n@=\"old\"\n\"B\"=dword:00000001\n",
       "\n[K] 1\n#time=1\n\"A\"=\"a\"\n@=\"new\"\n\"B\"=dword:00000001\n"},
      {"in place of continued hex, a time after it", "\n[K] 1\n@=hex(2):41,00,\\\n  42,00\n#time=1\n\"B\"=\"b\"\n",
       "\n[K] 1\n@=\"new\"\n#time=1\n\"B\"=\"b\"\n"},
      {"in place of the last of two, which loading keeps", "\n[K] 1\n@=\"a\"\n@=\"b\"\n", "\n[K] 1\n@=\"a\"\n@=\"new\"\n"},
      {"before the other values", "\n[K] 1\n#class=\"c\"\n\"B\"=\"b\"\n", "\n[K] 1\n#class=\"c\"\n@=\"new\"\n\"B\"=\"b\"\n"},
      {"after the options, before the blank lines at the end", "\n[K] 1\n#time=1\n\n\n",
       "\n[K] 1\n#time=1\n@=\"new\"\n\n\n"},
      {"after a last line without its line end", "\n[K] 1", "\n[K] 1\n@=\"new\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WineRegistryText text = *ParseWineRegistry(File(c.before));
    ASSERT_EQ(text.keys.size(), 1u);
    SetWineDefaultValue(text.keys[0], u"new");
    EXPECT_EQ(FormatWineRegistry(text), File(c.after));
    const auto reread = ParseWineRegistry(FormatWineRegistry(text));
    ASSERT_TRUE(reread);
    EXPECT_EQ(WineStringValue(*reread, "K", ""), "new");
  }
}

TEST(WineRegistryTextTest, StampingAKeyRewritesItsTimes) {
  WineRegistryText text = *ParseWineRegistry(File("\n[A\\\\x\\]] 5\n#time=1d9c1\n@=\"a\"\n\n[B]\n\"V\"=\"b\"\n"));
  // Key A has a decimal stamp in its header and a #time line, and both are replaced. Key B has
  // neither and gains both, the #time line directly under its header.
  for (WineRegistryKey& key : text.keys) StampWineKey(key, kNow);
  EXPECT_EQ(FormatWineRegistry(text), File("\n[A\\\\x\\]] 1703490000\n" + std::string(kNowTime) + "\n@=\"a\"\n\n[B] 1703490000\n" +
                                           std::string(kNowTime) + "\n\"V\"=\"b\"\n"));
  // The value added after the inserted time line lands before the others.
  SetWineDefaultValue(text.keys[1], u"d");
  EXPECT_EQ(WineStringValue(*ParseWineRegistry(FormatWineRegistry(text)), "B", ""), "d");
  // Index 3 counts the empty line before the header, the header and the new time line ahead of the
  // value.
  EXPECT_EQ(text.keys[1].lines[3], "@=\"d\"\n");

  // A time line after a value whose continued lines went stays the one dated.
  text = *ParseWineRegistry(File("\n[K] 1\n@=hex(2):41,00,\\\n  42,00\n#time=1\n\"B\"=\"b\"\n"));
  // The value shrinks from two lines to one here, so the #time line moves up by one. A position
  // kept from parsing would now point at "B", and stamping would overwrite that value.
  SetWineDefaultValue(text.keys[0], u"new");
  StampWineKey(text.keys[0], kNow);
  EXPECT_EQ(FormatWineRegistry(text), File("\n[K] 1703490000\n@=\"new\"\n" + std::string(kNowTime) + "\n\"B\"=\"b\"\n"));
}

}  // namespace
}  // namespace removecb
