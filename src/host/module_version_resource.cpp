#include "host/module_version_resource.h"

#include <algorithm>
#include <cstdint>

namespace removecb {

namespace {

constexpr std::uint32_t kVersionType = 16;   // RT_VERSION
constexpr std::uint32_t kVersionName = 1;    // VS_VERSION_INFO
constexpr std::uint32_t kSubdirectory = 0x80000000;
constexpr std::uint32_t kNeIdentifier = 0x8000;  // a 16-bit module's numbered type or name

// Bounds-checked little-endian reads; every one fails rather than reading
// past the file.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  std::optional<std::uint32_t> at(std::uint64_t offset, unsigned size) const {
    if (offset > data_.size() || data_.size() - offset < size) return std::nullopt;
    std::uint32_t value = 0;
    for (unsigned i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(data_[offset + i]);
    return value;
  }
  std::optional<std::string_view> slice(std::uint64_t offset, std::uint64_t size) const {
    if (offset > data_.size() || data_.size() - offset < size) return std::nullopt;
    return data_.substr(offset, size);
  }

 private:
  std::string_view data_;
};

struct Section {
  std::uint32_t address, size, fileOffset;
};

// Where the resource directory lies in the file, and the section's address
// that its data entries' addresses count from.
struct Resources {
  std::uint64_t directory;
  Section section;
};

std::optional<Resources> FindResources(const Bytes& file, std::uint64_t pe) {
  const std::uint64_t coff = pe + 4, optional = coff + 20;
  const auto sections = file.at(coff + 2, 2), optionalSize = file.at(coff + 16, 2), magic = file.at(optional, 2);
  if (!sections || !optionalSize || !magic || (*magic != 0x10B && *magic != 0x20B)) return std::nullopt;
  const std::uint64_t directories = optional + (*magic == 0x20B ? 112 : 96);
  const auto count = file.at(directories - 4, 4), address = file.at(directories + 2 * 8, 4);
  if (!count || *count <= 2 || !address || *address == 0) return std::nullopt;
  for (unsigned i = 0; i < *sections; ++i) {
    const std::uint64_t header = optional + *optionalSize + i * 40ull;
    const auto virtualSize = file.at(header + 8, 4), start = file.at(header + 12, 4),
               rawSize = file.at(header + 16, 4), raw = file.at(header + 20, 4);
    if (!virtualSize || !start || !rawSize || !raw) return std::nullopt;
    const std::uint64_t size = std::max(*virtualSize, *rawSize);
    if (*address >= *start && *address - *start < size)
      return Resources{*raw + (*address - *start), {*start, static_cast<std::uint32_t>(size), *raw}};
  }
  return std::nullopt;
}

// The entry of a resource directory with the id wanted, or its first entry.
std::optional<std::uint32_t> Entry(const Bytes& file, std::uint64_t directory, std::optional<std::uint32_t> id) {
  const auto named = file.at(directory + 12, 2), ids = file.at(directory + 14, 2);
  if (!named || !ids || *named + *ids == 0) return std::nullopt;
  for (unsigned i = 0; i < *named + *ids; ++i) {
    const std::uint64_t entry = directory + 16 + i * 8ull;
    const auto name = file.at(entry, 4), offset = file.at(entry + 4, 4);
    if (!name || !offset) return std::nullopt;
    if (!id || (i >= *named && *name == *id)) return *offset;
  }
  return std::nullopt;
}

std::optional<std::string> PeVersionResource(const Bytes& file, std::uint64_t pe) {
  const auto resources = FindResources(file, pe);
  if (!resources) return std::nullopt;
  // The type, then the name (the first when none is VS_VERSION_INFO), then
  // the first language.
  std::uint64_t at = resources->directory;
  for (int level = 0; level < 2; ++level) {
    std::optional<std::uint32_t> offset = Entry(file, at, level == 0 ? kVersionType : kVersionName);
    if (!offset && level == 1) offset = Entry(file, at, std::nullopt);
    if (!offset || !(*offset & kSubdirectory)) return std::nullopt;
    at = resources->directory + (*offset & ~kSubdirectory);
  }
  // The language's entry is the data's, not a further directory.
  const auto language = Entry(file, at, std::nullopt);
  if (!language || (*language & kSubdirectory)) return std::nullopt;
  const std::uint64_t entry = resources->directory + *language;
  const auto address = file.at(entry, 4), size = file.at(entry + 4, 4);
  const Section& section = resources->section;
  if (!address || !size || *address < section.address || *address - section.address >= section.size)
    return std::nullopt;
  const auto bytes = file.slice(section.fileOffset + (*address - section.address), *size);
  if (!bytes) return std::nullopt;
  return std::string(*bytes);
}

// The resource table, which the resident names' table follows: an
// alignment shift, then each type with its count and its resources, 12
// bytes each (offset and length in alignment units, flags, name), up to a
// type of 0.
std::optional<std::string> NeVersionResource(const Bytes& file, std::uint64_t ne) {
  const auto table = file.at(ne + 0x24, 2), names = file.at(ne + 0x26, 2);
  if (!table || !names || *names <= *table) return std::nullopt;
  const std::uint64_t end = ne + *names;
  const auto shift = file.at(ne + *table, 2);
  if (!shift || *shift > 16) return std::nullopt;
  for (std::uint64_t type = ne + *table + 2; type + 2 <= end;) {
    const auto id = file.at(type, 2), count = file.at(type + 2, 2);
    if (!id || *id == 0 || !count || type + 8 + *count * 12ull > end) return std::nullopt;
    if (*id == (kNeIdentifier | kVersionType) && *count > 0) {
      // VS_VERSION_INFO, else the first.
      std::uint64_t chosen = type + 8;
      for (unsigned i = 0; i < *count; ++i)
        if (file.at(type + 8 + i * 12ull + 6, 2) == (kNeIdentifier | kVersionName)) chosen = type + 8 + i * 12ull;
      const auto offset = file.at(chosen, 2), length = file.at(chosen + 2, 2);
      if (!offset || !length) return std::nullopt;
      const auto bytes = file.slice(std::uint64_t{*offset} << *shift, std::uint64_t{*length} << *shift);
      if (!bytes) return std::nullopt;
      return std::string(*bytes);
    }
    type += 8 + *count * 12ull;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ModuleVersionResource(std::string_view data) {
  const Bytes file(data);
  if (file.at(0, 2) != 0x5A4D) return std::nullopt;  // "MZ"
  const auto header = file.at(0x3C, 4);
  if (!header) return std::nullopt;
  if (file.at(*header, 4) == 0x00004550) return PeVersionResource(file, *header);  // "PE\0\0"
  if (file.at(*header, 2) == 0x454E) return NeVersionResource(file, *header);      // "NE"
  return std::nullopt;
}

}  // namespace removecb
