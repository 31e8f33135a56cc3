// The REGEDIT4 text of the registration database, kept as it is written:
// each key's lines with their own line breaks, so that a rewrite changes
// only the keys that changed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace removecb {

struct RegeditKey {
  std::string name;                       // the full name, "HKEY_CLASSES_ROOT\.zip"
  std::vector<std::string> lines;         // as written, each with its line break; the first is "[name]"
  std::optional<std::size_t> valueLine;   // the key's last @ line, the one an import keeps
  std::optional<std::string> defaultValue;
};

struct RegeditText {
  std::string head;              // "REGEDIT4" and what follows it up to the first key
  std::vector<RegeditKey> keys;  // in file order; a key written twice is there twice
  std::string lineBreak;         // the file's own: "\r\n", or "\n" for a file of line feeds
};

// None when the text is not one that can be read back and rewritten safely.
// The empty text is an empty database.
std::optional<RegeditText> ParseRegedit(std::string_view text);
// The text again: byte for byte what was parsed, but for the keys changed.
std::string FormatRegedit(const RegeditText& text);

// A new key with no value, in the file's line break.
RegeditKey NewRegeditKey(const std::string& name, const std::string& lineBreak);
// The key's @ line written anew (or added after its name), the rest as it stands.
void SetDefaultValue(RegeditKey& key, const std::string& value, const std::string& lineBreak);

}  // namespace removecb
