// The product's keys of the registration database (.zip and
// Cram-Box_auto_file under HKEY_CLASSES_ROOT) as a machine directory's
// registry.reg holds them.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/scenario.h"
#include "wine/wine_prefix.h"

namespace removecb::wine {

struct ProductKey {
  std::string name;  // below HKEY_CLASSES_ROOT: ".zip\shell\open"
  // Name and text of each value; the key's default value is "(Default)".
  std::vector<std::pair<std::string, std::string>> values;
};

// Throws when the file cannot be read.
std::vector<ProductKey> ProductKeysOf(const std::filesystem::path& registryReg);

// "key|" for each key and "key|name=value" for each value, sorted: the form
// in which WinePrefix::classesKeys reads them back.
std::vector<std::string> KeyLines(const std::vector<ProductKey>& keys);

// The product's keys in that form, as a machine directory's registry.reg
// holds them and as Wine reads them back from a prefix.
std::vector<std::string> ProductKeys(const testing::Scenario& machine);
std::vector<std::string> ProductKeys(WinePrefix& prefix);

}  // namespace removecb::wine
