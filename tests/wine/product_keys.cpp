/*
 * Reduces the product's registry keys to sorted text lines, so that two machines compare as plain
 * vectors. A machine directory's REGEDIT4 text is parsed, filtered and flattened; a prefix's lines
 * come from classesKeys and are only joined. Both ways end in a sort, so the order in which keys
 * were stored does not count.
 */
#include "wine/product_keys.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/regedit_text.h"

namespace removecb::wine {

namespace {

constexpr std::string_view kRoot = "HKEY_CLASSES_ROOT\\";

// The text of a REGEDIT4 string ("..." with \\ and \" escapes).
std::string Unquoted(std::string_view quoted) {
  std::string text;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    // A backslash gives way to the character after it, so "C:\\A" yields C:\A; one directly before
    // the closing quote has nothing to escape and stays.
    if (quoted[i] == '\\' && i + 2 < quoted.size()) ++i;
    text += quoted[i];
  }
  return text;
}

bool IsProducts(std::string_view name) { return name.starts_with(".zip") || name.starts_with("Cram-Box_auto_file"); }

}  // namespace

std::vector<ProductKey> ProductKeysOf(const std::filesystem::path& registryReg) {
  std::ifstream in(registryReg, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = ParseRegedit(text.str());
  // A failed open shows only here; until then it reads as empty text.
  if (!in || !parsed) throw std::runtime_error("cannot read " + registryReg.string());
  std::vector<ProductKey> keys;
  for (const RegeditKey& key : parsed->keys) {
    if (!key.name.starts_with(kRoot) || !IsProducts(key.name.substr(kRoot.size()))) continue;
    ProductKey product{key.name.substr(kRoot.size()), {}};
    if (key.defaultValue) product.values.emplace_back("(Default)", *key.defaultValue);
    for (std::string line : key.lines) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      // Only string values have this mark. In "A"="B" it is found at 2: the name is the first 3
      // characters, the value starts at 4, both still quoted for Unquoted.
      const std::size_t equals = line.find("\"=\"");
      if (!line.starts_with('"') || equals == std::string::npos) continue;
      product.values.emplace_back(Unquoted(line.substr(0, equals + 1)), Unquoted(line.substr(equals + 2)));
    }
    keys.push_back(std::move(product));
  }
  return keys;
}

std::vector<std::string> KeyLines(const std::vector<ProductKey>& keys) {
  std::vector<std::string> lines;
  for (const ProductKey& key : keys) {
    // The bare line keeps a key without values in the comparison.
    lines.push_back(key.name + "|");
    for (const auto& [name, value] : key.values) lines.push_back(key.name + "|" + name + "=" + value);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> ProductKeys(const testing::Scenario& machine) {
  return KeyLines(ProductKeysOf(machine.dir() / "registry.reg"));
}

std::vector<std::string> ProductKeys(WinePrefix& prefix) {
  std::vector<std::string> lines = prefix.classesKeys(".zip");
  for (std::string& line : prefix.classesKeys("Cram-Box_auto_file")) lines.push_back(std::move(line));
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace removecb::wine
