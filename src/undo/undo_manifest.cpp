/*
 * Reduces states to summaries and carries them to and from the manifest's JSON. Each ToJson has a
 * reader that expects the same keys, so a key changed in one must change in the other. The readers
 * use at() and get(), which throw on a missing key or a wrong type, and a state that does not
 * exist consists of "exists" alone in both directions.
 */
#include "undo/undo_manifest.h"

#include <zlib.h>

#include <cstdio>

#include "common/ansi.h"

namespace removecb {

// The content itself is not kept, just its length and checksum.
StateSummary StateSummary::Of(const PathState& state) {
  return StateSummary{.exists = state.exists,
                      .directory = state.directory,
                      .attributes = state.attributes,
                      .time = state.time,
                      .size = state.content.size(),
                      .crc = Crc32(state.content)};
}

bool StateSummary::sameContent(const StateSummary& other) const {
  if (exists != other.exists || directory != other.directory) return false;
  // Two absent paths are equal, and so are two folders whatever their times or attributes; files
  // must agree in size and checksum.
  return !exists || directory || (size == other.size && crc == other.crc);
}

bool MachineFileState::sameContent(const MachineFileState& other) const {
  return exists == other.exists && (!exists || (size == other.size && crc == other.crc));
}

std::uint32_t Crc32(std::string_view content) {
  // The inner call gives zlib's starting value; crc32_z takes the length as a size_t, so a long
  // content is not cut to 32 bits.
  return static_cast<std::uint32_t>(
      crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.data()), content.size()));
}

std::string FileMember(std::string_view windowsPath) {
  // The colon is dropped, since the letter alone becomes a folder, and closing slashes go:
  // "C:\TEMP\" gives "files/C/TEMP", and "C:\" gives "files/C".
  std::string member = "files/";
  for (char c : windowsPath) {
    if (c == ':') continue;
    member += c == '\\' ? '/' : c;
  }
  while (member.ends_with('/')) member.pop_back();
  return AnsiToUtf8(member);
}

std::string MachineMember(std::string_view name) { return "machine/" + std::string(name); }

nlohmann::ordered_json ToJson(const FileTime& t) {
  char text[32];
  // Padded to fixed widths, for example "1998-03-07 09:05:00".
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

FileTime TimeFromJson(const nlohmann::ordered_json& json) {
  FileTime t;
  const std::string text = json.get<std::string>();
  // sscanf returns how many numbers it filled; a text with fewer than six, such as a date alone,
  // is rejected.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) != 6)
    throw nlohmann::ordered_json::other_error::create(501, "not a date and time: " + text, &json);
  return t;
}

nlohmann::ordered_json ToJson(const StateSummary& s) {
  nlohmann::ordered_json json = {{"exists", s.exists}};
  if (!s.exists) return json;
  json["directory"] = s.directory;
  json["attributes"] = s.attributes;
  json["time"] = ToJson(s.time);
  // A folder has no size or checksum, and SummaryFromJson asks for them only when "directory" is
  // false.
  if (!s.directory) {
    json["size"] = s.size;
    json["crc32"] = s.crc;
  }
  return json;
}

StateSummary SummaryFromJson(const nlohmann::ordered_json& json) {
  StateSummary s;
  s.exists = json.at("exists").get<bool>();
  if (!s.exists) return s;
  s.directory = json.at("directory").get<bool>();
  s.attributes = json.at("attributes").get<unsigned>();
  s.time = TimeFromJson(json.at("time"));
  if (!s.directory) {
    s.size = json.at("size").get<std::uint64_t>();
    s.crc = json.at("crc32").get<std::uint32_t>();
  }
  return s;
}

nlohmann::ordered_json ToJson(const MachineFileState& s) {
  nlohmann::ordered_json json = {{"exists", s.exists}};
  if (!s.exists) return json;
  json["size"] = s.size;
  json["crc32"] = s.crc;
  // A list of two numbers becomes a JSON array, seconds first; the pair with a name in front above
  // becomes an object.
  json["modified"] = {s.seconds, s.nanoseconds};
  return json;
}

MachineFileState MachineFileFromJson(const nlohmann::ordered_json& json) {
  MachineFileState s;
  s.exists = json.at("exists").get<bool>();
  if (!s.exists) return s;
  s.size = json.at("size").get<std::uint64_t>();
  s.crc = json.at("crc32").get<std::uint32_t>();
  s.seconds = json.at("modified").at(0).get<std::int64_t>();
  s.nanoseconds = json.at("modified").at(1).get<long>();
  return s;
}

}  // namespace removecb
