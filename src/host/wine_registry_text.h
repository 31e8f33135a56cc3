// The text that Wine keeps its registry in (system.reg, user.reg), kept as it
// is written: each key's lines byte for byte, so that a rewrite changes only
// the keys that changed. Names and texts are UTF-16, as Wine holds them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace removecb {

inline constexpr std::uint32_t kWineExpandSz = 2;
inline constexpr std::uint32_t kWineMultiSz = 7;

struct WineRegistryValue {
  std::u16string name;                 // "" for the default value
  std::uint32_t type = 0;
  std::optional<std::u16string> text;  // of a value written as a string, without its final NUL
  std::size_t line = 0;                // its first line in the key's lines
  std::size_t lineCount = 1;           // with the continued ones
};

struct WineRegistryKey {
  std::u16string name;             // unescaped, from the file's root: "Software\Classes\.zip"
  std::vector<std::string> lines;  // as written, each with its line end; the blank lines before
                                   // the key first, then "[name] seconds", options and values
  std::size_t nameLine = 0;
  std::optional<std::size_t> timeLine;  // "#time=..."
  std::vector<WineRegistryValue> values;
};

struct WineRegistryText {
  std::string head;  // "WINE REGISTRY Version 2" and what follows it up to the first key
  std::vector<WineRegistryKey> keys;  // in file order; a key written twice is there twice
};

// None when the text is not one that can be read back and rewritten safely.
std::optional<WineRegistryText> ParseWineRegistry(std::string_view text);
// The text again: byte for byte what was parsed, but for the keys changed.
std::string FormatWineRegistry(const WineRegistryText&);

// A string value (REG_SZ/REG_EXPAND_SZ) of key ("Software\Wine", unescaped,
// matched without regard to case; name "" for the default value) as ANSI;
// none when absent or not a string.
std::optional<std::string> WineStringValue(const WineRegistryText&, std::string_view key, std::string_view name);

// An ANSI text as Wine holds it, and back; a character that code page 1252
// lacks becomes "?", as Windows converts it.
std::u16string AnsiToWine(std::string_view ansi);
std::string WineToAnsi(std::u16string_view text);
// Names compared as Windows compares them, without regard to case.
bool WineNamesEqual(std::u16string_view a, std::u16string_view b);
// True when name is parent itself or a key below it.
bool IsSameOrBelowWine(std::u16string_view name, std::u16string_view parent);

// Of the keys written as name, the value that loading keeps: the last one
// written. Null when none of them has it.
const WineRegistryValue* FindWineValue(const WineRegistryText&, std::u16string_view key, std::u16string_view name);

// A new key with no value, stamped with the time given, as Wine writes it.
WineRegistryKey NewWineKey(std::u16string_view name, std::chrono::system_clock::time_point now);
// A key's time of last writing, on its name line and its "#time=" line.
void StampWineKey(WineRegistryKey& key, std::chrono::system_clock::time_point now);
// Writes the key's default value as a REG_SZ, in place of the one it has or
// before its other values (Wine keeps them sorted, the default first).
void SetWineDefaultValue(WineRegistryKey& key, std::u16string_view text);

}  // namespace removecb
