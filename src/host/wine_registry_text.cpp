#include "host/wine_registry_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

#include "common/ansi.h"
#include "common/next_line.h"

namespace removecb {

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
constexpr std::uint32_t kSz = 1;
constexpr std::uint32_t kBinary = 3;
constexpr std::uint32_t kDword = 4;
// 100 ns ticks from 1601 to 1970, the start of a Windows FILETIME and of Unix time.
constexpr std::uint64_t kTicksTo1970 = 116444736000000000ull;
// The letters of C's escapes of control characters, by character; '.' where
// there is none.
constexpr std::string_view kControlEscapes = ".......abtnvfr.............e....";

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsHexDigit(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsOctalDigit(char16_t c) { return c >= '0' && c <= '7'; }
unsigned HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

std::string_view SkipSpaces(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  return text;
}

bool OnlySpaces(std::string_view text) { return SkipSpaces(text).empty(); }

std::string_view LineEnd(std::string_view line) { return line.substr(WithoutLineEnd(line).size()); }

// Adds one UTF-8 character of text at i to out; false when it is not one.
bool DecodeUtf8(std::string_view text, std::size_t& i, std::u16string& out) {
  const auto first = static_cast<unsigned char>(text[i]);
  const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
  if (!length || first > 0xF4 || i + length > text.size()) return false;
  char32_t cp = first & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (next & 0x3F);
  }
  constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (cp >> 10));
    out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
  }
  i += length;
  return true;
}

struct Unescaped {
  std::u16string text;
  std::size_t length = 0;  // of the escaped text with its closing delimiter
};

// An escaped text up to its closing delimiter, read as Wine reads it: C's
// escapes, \x with up to four hex digits, octal with up to three, any other
// character after a backslash as itself, and UTF-8 beyond ASCII. None when
// the delimiter is missing or the text is not UTF-8.
std::optional<Unescaped> Unescape(std::string_view text, char delimiter) {
  Unescaped out;
  std::size_t i = 0;
  while (i < text.size() && text[i] != delimiter) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      if (!DecodeUtf8(text, i, out.text)) return std::nullopt;
      continue;
    }
    ++i;
    if (c != '\\') {
      out.text += static_cast<char16_t>(c);
      continue;
    }
    if (i == text.size()) return std::nullopt;
    const char e = text[i];
    const std::size_t control = std::string_view("abtnvfre").find(e);
    if (control != std::string_view::npos) {
      out.text += static_cast<char16_t>(std::string_view("\a\b\t\n\v\f\r\x1b")[control]);
      ++i;
    } else if (e == 'x') {
      ++i;
      if (i == text.size() || !IsHexDigit(text[i])) {
        out.text += u'x';
        continue;
      }
      char16_t value = 0;
      for (int n = 0; n < 4 && i < text.size() && IsHexDigit(text[i]); ++n) value = value * 16 + HexValue(text[i++]);
      out.text += value;
    } else if (IsOctalDigit(e)) {
      char16_t value = 0;
      for (int n = 0; n < 3 && i < text.size() && IsOctalDigit(text[i]); ++n) value = value * 8 + (text[i++] - '0');
      out.text += value;
    } else if (static_cast<unsigned char>(e) < 0x80) {
      out.text += static_cast<char16_t>(e);
      ++i;
    }
  }
  if (i == text.size()) return std::nullopt;
  out.length = i + 1;
  return out;
}

// A text escaped as Wine writes it; escaped are the backslash and the two
// characters given.
std::string Escape(std::u16string_view text, std::string_view specials) {
  std::string out;
  char buffer[16];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool nextHex = i + 1 < text.size() && IsHexDigit(text[i + 1]);
    const bool nextOctal = i + 1 < text.size() && IsOctalDigit(text[i + 1]);
    if (c > 127) {
      std::snprintf(buffer, sizeof buffer, nextHex ? "\\x%04x" : "\\x%x", static_cast<unsigned>(c));
      out += buffer;
    } else if (c < 32) {
      if (kControlEscapes[c] != '.') {
        out += '\\';
        out += kControlEscapes[c];
      } else {
        std::snprintf(buffer, sizeof buffer, nextOctal ? "\\%03o" : "\\%o", static_cast<unsigned>(c));
        out += buffer;
      }
    } else {
      if (c == '\\' || specials.find(static_cast<char>(c)) != std::string_view::npos) out += '\\';
      out += static_cast<char>(c);
    }
  }
  return out;
}

char16_t FoldCase(char16_t c) {
  const std::optional<char> ansi = CodePointToAnsi(c);
  return ansi ? static_cast<char16_t>(AnsiToCodePoint(ToAnsiUpper(*ansi))) : c;
}

struct KeyLine {
  std::u16string name;
  std::size_t nameEnd = 0;  // where the closing bracket ends in the line
};

// "[name]" with an optional time in seconds after it; none for a name that
// Wine would not make a key of (empty, or empty between backslashes).
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view content = SkipSpaces(line);
  auto name = Unescape(content.substr(1), ']');
  if (!name) return std::nullopt;
  const std::size_t nameEnd = line.size() - content.size() + 1 + name->length;
  std::string_view rest = SkipSpaces(line.substr(nameEnd));
  while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') rest.remove_prefix(1);
  if (!OnlySpaces(rest)) return std::nullopt;
  const std::u16string& n = name->text;
  if (n.empty() || n.front() == u'\\' || n.back() == u'\\' || n.find(u"\\\\") != std::u16string::npos)
    return std::nullopt;
  return KeyLine{std::move(name->text), nameEnd};
}

// Comma-separated hex bytes; false when the text holds anything else. A
// backslash at the end continues the list on the next line.
bool ParseHexBytes(std::string_view text, bool& continued) {
  text = SkipSpaces(text);
  while (!text.empty() && IsHexDigit(text.front())) {
    unsigned value = 0;
    while (!text.empty() && IsHexDigit(text.front())) {
      value = value * 16 + HexValue(text.front());
      if (value > 0xFF) return false;
      text.remove_prefix(1);
    }
    text = SkipSpaces(text);
    if (!text.empty() && text.front() == ',') text = SkipSpaces(text.substr(1));
  }
  continued = !text.empty() && text.front() == '\\';
  return continued ? OnlySpaces(text.substr(1)) : text.empty();
}

struct TypeTag {
  std::string_view tag;
  std::uint32_t type;
  bool string;
};

constexpr std::array<TypeTag, 6> kTypeTags = {{{"\"", kSz, true},
                                              {"str:\"", kSz, true},
                                              {"str(2):\"", kWineExpandSz, true},
                                              {"str(7):\"", kWineMultiSz, true},
                                              {"hex:", kBinary, false},
                                              {"dword:", kDword, false}}};

// A value from its first line on; the lines of a hex value continued after
// a backslash go with it (next is the line after it). None when Wine would
// not load it as written.
std::optional<WineRegistryValue> ParseValue(const std::vector<std::string_view>& lines, std::size_t& next) {
  std::string_view text = SkipSpaces(WithoutLineEnd(lines[next]));
  WineRegistryValue value;
  if (text.front() == '@') {
    text.remove_prefix(1);
  } else {
    auto name = Unescape(text.substr(1), '"');
    if (!name) return std::nullopt;
    value.name = std::move(name->text);
    text.remove_prefix(1 + name->length);
  }
  text = SkipSpaces(text);
  if (text.empty() || text.front() != '=') return std::nullopt;
  text = SkipSpaces(text.substr(1));
  ++next;
  auto tag = std::find_if(kTypeTags.begin(), kTypeTags.end(), [&](const TypeTag& t) { return text.starts_with(t.tag); });
  if (tag != kTypeTags.end() && tag->string) {
    auto string = Unescape(text.substr(tag->tag.size()), '"');
    if (!string || !OnlySpaces(text.substr(tag->tag.size() + string->length))) return std::nullopt;
    value.type = tag->type;
    value.text = std::move(string->text);
    return value;
  }
  if (tag != kTypeTags.end() && tag->type == kDword) {
    std::string_view digits = text.substr(tag->tag.size());
    std::size_t n = 0;
    while (n < digits.size() && IsHexDigit(digits[n])) ++n;
    if (n == 0 || n > 8 || !OnlySpaces(digits.substr(n))) return std::nullopt;
    value.type = kDword;
    return value;
  }
  if (tag != kTypeTags.end()) {
    value.type = kBinary;
    text.remove_prefix(tag->tag.size());
  } else if (text.starts_with("hex(")) {
    text.remove_prefix(4);
    std::size_t n = 0;
    std::uint64_t type = 0;
    while (n < text.size() && IsHexDigit(text[n]) && n < 8) type = type * 16 + HexValue(text[n++]);
    if (n == 0 || !text.substr(n).starts_with("):")) return std::nullopt;
    value.type = static_cast<std::uint32_t>(type);
    text.remove_prefix(n + 2);
  } else {
    return std::nullopt;
  }
  for (bool continued = true; continued;) {
    if (!ParseHexBytes(text, continued)) return std::nullopt;
    if (!continued) break;
    if (next == lines.size()) return std::nullopt;
    text = WithoutLineEnd(lines[next++]);
    ++value.lineCount;
  }
  return value;
}

// Options before the first key: only the architecture is looked at, and an
// unknown one makes Wine refuse the file.
bool GoodGlobalOption(std::string_view option) {
  if (!option.starts_with("#arch=")) return true;
  return option == "#arch=win32" || option == "#arch=win64";
}

std::uint64_t FileTimeOf(std::chrono::system_clock::time_point now) {
  const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
      now.time_since_epoch());
  return kTicksTo1970 + static_cast<std::uint64_t>(std::max<std::int64_t>(ticks.count(), 0));
}

std::string SecondsText(std::uint64_t fileTime) {
  return std::to_string(static_cast<unsigned>((fileTime - kTicksTo1970) / 10000000));
}

// The option line of the time, without its line end.
std::string TimeOption(std::uint64_t fileTime) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "#time=%x%08x", static_cast<unsigned>(fileTime >> 32),
                static_cast<unsigned>(fileTime & 0xFFFFFFFF));
  return buffer;
}

// Inserts a line into the key, keeping the indices of the lines after it.
void InsertLine(WineRegistryKey& key, std::size_t at, std::string line) {
  key.lines.insert(key.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  if (key.nameLine >= at) ++key.nameLine;
  if (key.timeLine && *key.timeLine >= at) ++*key.timeLine;
  for (WineRegistryValue& value : key.values)
    if (value.line >= at) ++value.line;
}

// Erases lines of the key, keeping the indices of the lines after them.
void EraseLines(WineRegistryKey& key, std::size_t at, std::size_t count) {
  const auto first = key.lines.begin() + static_cast<std::ptrdiff_t>(at);
  key.lines.erase(first, first + static_cast<std::ptrdiff_t>(count));
  if (key.timeLine && *key.timeLine >= at) *key.timeLine -= count;
  for (WineRegistryValue& value : key.values)
    if (value.line >= at) value.line -= count;
}

}  // namespace

std::optional<WineRegistryText> ParseWineRegistry(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> lines = LinesWithEnds(text);
  if (lines.empty() || WithoutLineEnd(lines.front()) != kHeader) return std::nullopt;
  WineRegistryText parsed;
  parsed.head = lines.front();
  WineRegistryKey* current = nullptr;
  // Blank lines go with the key after them, as Wine writes one before each.
  std::vector<std::string_view> blanks;
  auto add = [&](std::string_view line) {
    if (current) current->lines.emplace_back(line);
    else parsed.head += line;
  };
  auto flushBlanks = [&] {
    for (std::string_view blank : blanks) add(blank);
    blanks.clear();
  };
  for (std::size_t i = 1; i < lines.size();) {
    const std::string_view line = SkipSpaces(WithoutLineEnd(lines[i]));
    if (line.empty()) {
      blanks.push_back(lines[i++]);
      continue;
    }
    if (line.front() == '[') {
      auto key = ParseKeyLine(WithoutLineEnd(lines[i]));
      if (!key) return std::nullopt;
      current = &parsed.keys.emplace_back();
      current->name = std::move(key->name);
      flushBlanks();
      current->nameLine = current->lines.size();
      add(lines[i++]);
      continue;
    }
    flushBlanks();
    if (line.front() == ';') {
      add(lines[i++]);
    } else if (line.front() == '#') {
      if (!current && !GoodGlobalOption(line)) return std::nullopt;
      if (current && line.starts_with("#time=")) current->timeLine = current->lines.size();
      add(lines[i++]);
    } else if (line.front() == '@' || line.front() == '"') {
      if (!current) return std::nullopt;
      const std::size_t first = i;
      auto value = ParseValue(lines, i);
      if (!value) return std::nullopt;
      value->line = current->lines.size();
      for (std::size_t k = first; k < i; ++k) add(lines[k]);
      current->values.push_back(std::move(*value));
    } else {
      return std::nullopt;
    }
  }
  flushBlanks();
  return parsed;
}

std::string FormatWineRegistry(const WineRegistryText& text) {
  std::string out = text.head;
  for (const WineRegistryKey& key : text.keys) {
    // Only a key added after a last line without a line end needs one.
    if (!out.ends_with('\n')) out += '\n';
    for (const std::string& line : key.lines) out += line;
  }
  return out;
}

std::u16string AnsiToWine(std::string_view ansi) {
  std::u16string out;
  for (char c : ansi) out += static_cast<char16_t>(AnsiToCodePoint(c));
  return out;
}

std::string WineToAnsi(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += CodePointToAnsi(c).value_or('?');
  return out;
}

bool WineNamesEqual(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

bool IsSameOrBelowWine(std::u16string_view name, std::u16string_view parent) {
  if (name.size() > parent.size() && name[parent.size()] != u'\\') return false;
  return name.size() >= parent.size() && WineNamesEqual(name.substr(0, parent.size()), parent);
}

const WineRegistryValue* FindWineValue(const WineRegistryText& text, std::u16string_view key,
                                       std::u16string_view name) {
  const WineRegistryValue* found = nullptr;
  for (const WineRegistryKey& k : text.keys) {
    if (!WineNamesEqual(k.name, key)) continue;
    for (const WineRegistryValue& value : k.values)
      if (WineNamesEqual(value.name, name)) found = &value;
  }
  return found;
}

std::optional<std::string> WineStringValue(const WineRegistryText& text, std::string_view key,
                                           std::string_view name) {
  const WineRegistryValue* value = FindWineValue(text, AnsiToWine(key), AnsiToWine(name));
  if (!value || !value->text || (value->type != kSz && value->type != kWineExpandSz)) return std::nullopt;
  return WineToAnsi(*value->text);
}

WineRegistryKey NewWineKey(std::u16string_view name, std::chrono::system_clock::time_point now) {
  const std::uint64_t fileTime = FileTimeOf(now);
  WineRegistryKey key;
  key.name = name;
  key.lines = {"\n", "[" + Escape(name, "[]") + "] " + SecondsText(fileTime) + "\n", TimeOption(fileTime) + "\n"};
  key.nameLine = 1;
  key.timeLine = 2;
  return key;
}

void StampWineKey(WineRegistryKey& key, std::chrono::system_clock::time_point now) {
  const std::uint64_t fileTime = FileTimeOf(now);
  std::string& nameLine = key.lines[key.nameLine];
  const std::string end(LineEnd(nameLine));
  nameLine.resize(ParseKeyLine(WithoutLineEnd(nameLine))->nameEnd);
  nameLine += " " + SecondsText(fileTime) + end;
  if (key.timeLine) {
    std::string& timeLine = key.lines[*key.timeLine];
    timeLine = TimeOption(fileTime) + std::string(LineEnd(timeLine));
  } else {
    InsertLine(key, key.nameLine + 1, TimeOption(fileTime) + "\n");
    key.timeLine = key.nameLine + 1;
  }
}

void SetWineDefaultValue(WineRegistryKey& key, std::u16string_view text) {
  const std::string line = "@=\"" + Escape(text, "\"\"") + "\"";
  // Of a value written twice, loading keeps the last.
  auto found = std::find_if(key.values.rbegin(), key.values.rend(), [](const WineRegistryValue& v) { return v.name.empty(); });
  if (found != key.values.rend()) {
    const auto old = std::prev(found.base());
    // Its continued lines go; the indices after them move up.
    const std::size_t at = old->line, removed = old->lineCount - 1;
    const std::size_t last = at + removed;
    key.lines[at] = line + std::string(LineEnd(key.lines[last]));
    EraseLines(key, at + 1, removed);
    old->type = kSz;
    old->text = std::u16string(text);
    old->lineCount = 1;
    return;
  }
  std::size_t at = key.lines.size();
  if (!key.values.empty()) {
    at = key.values.front().line;
  } else {
    while (at > key.nameLine + 1 && OnlySpaces(WithoutLineEnd(key.lines[at - 1]))) --at;
  }
  if (at == key.lines.size() && !key.lines.back().ends_with('\n')) key.lines.back() += '\n';
  InsertLine(key, at, line + "\n");
  key.values.insert(key.values.begin(), WineRegistryValue{u"", kSz, std::u16string(text), at, 1});
}

}  // namespace removecb
