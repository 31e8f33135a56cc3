/*
 * Maps single bytes of code page 1252 to Unicode and back, and builds the UTF-8 conversions on
 * those two mappings. They are inverse for all 256 bytes, so a text taken to UTF-8 and back comes
 * out unchanged. Letter case is changed by fixed byte distances, independent of the locale, and
 * comparison folds both sides to upper case.
 */
#include "common/ansi.h"

#include <array>
#include <cstdint>

namespace removecb {

namespace {

// Code points of 0x80..0x9F in code page 1252; 0 where the page has none.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t ToCodePoint(unsigned char c) {
  // The five bytes without a character stand for the control of the same value, 0x81 for U+0081,
  // so no byte fails to convert.
  if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80] ? kHigh[c - 0x80] : c;
  return c;
}

std::optional<unsigned char> FromCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  // U+20AC is found at index 0 and gives 0x80; U+0081 matches the gap at index 1 and gives 0x81.
  // U+0080 has no byte, as its place is taken.
  for (unsigned i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp || (kHigh[i] == 0 && cp == 0x80 + i)) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

}  // namespace

char32_t AnsiToCodePoint(char c) { return ToCodePoint(static_cast<unsigned char>(c)); }

std::optional<char> CodePointToAnsi(char32_t cp) {
  auto b = FromCodePoint(cp);
  if (!b) return std::nullopt;
  return static_cast<char>(*b);
}

char ToAnsiUpper(char ch) {
  // char may be signed, and bytes from 0x80 up would then compare as negative.
  auto c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  // 0xF7 is the division sign, not a letter. The range starts after 0xDF, the sharp s, which has
  // no capital in this page.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<char>(c - 16);  // š œ ž
  // The usual distance of 32 would lead to 0xDF, a different letter.
  if (c == 0xFF) return static_cast<char>(0x9F);                             // ÿ
  return ch;
}

char ToAnsiLower(char ch) {
  auto c = static_cast<unsigned char>(ch);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  // 0xD7 is the multiplication sign, and stays as it is.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<char>(c + 16);
  if (c == 0x9F) return static_cast<char>(0xFF);
  return ch;
}

std::string ToAnsiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToAnsiUpper(c);
  return out;
}

std::string ToAnsiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToAnsiLower(c);
  return out;
}

bool AnsiEqualNoCase(std::string_view a, std::string_view b) {
  // Case changes map one byte to one byte, so texts of different length cannot be equal.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToAnsiUpper(a[i]) != ToAnsiUpper(b[i])) return false;
  return true;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char ch : ansi) {
    char32_t cp = ToCodePoint(static_cast<unsigned char>(ch));
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // Three bytes are enough, as the highest character of the page is U+2122. Byte 0x80, U+20AC,
      // becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    size_t n;
    // The high bits of the first byte give the length of the sequence; a continuation byte in this
    // place makes the whole text fail.
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
    else return std::nullopt;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > utf8.size()) return std::nullopt;
    for (size_t k = 1; k < n; ++k) {
      auto cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3F);
    }
    auto b = FromCodePoint(cp);
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
    i += n;
  }
  return out;
}

}  // namespace removecb
