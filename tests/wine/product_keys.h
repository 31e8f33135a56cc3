// The product's keys of the registration database (.zip and
// Cram-Box_auto_file under HKEY_CLASSES_ROOT) as a machine directory's
// registry.reg holds them.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// The product's keys in a prefix's registry, read back with wine reg, in the
// same form.
std::vector<std::string> ProductKeysIn(WinePrefix& prefix);

}  // namespace removecb::wine
