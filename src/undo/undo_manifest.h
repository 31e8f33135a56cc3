// The manifest of an undo archive (manifest.json): the run, and each change
// in order with what it touched before and what it left, as far as an undo
// needs to tell one state from another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/file_time.h"
#include "wrappers/undo_archive.h"

namespace removecb {

inline constexpr std::string_view kManifestMember = "manifest.json";
inline constexpr int kManifestFormat = 1;

// A path's state without its content: enough to tell whether a path still
// holds what it held.
struct StateSummary {
  bool exists = false;
  bool directory = false;
  unsigned attributes = 0;
  FileTime time{};
  std::uint64_t size = 0;
  std::uint32_t crc = 0;

  static StateSummary Of(const PathState& state);
  // The same file or folder: content for a file, being there for a folder.
  bool sameContent(const StateSummary& other) const;
};

// A file of the machine directory outside the drives (the registration
// database): its time to the nanosecond, as the host keeps it.
struct MachineFileState {
  bool exists = false;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::int64_t seconds = 0;
  long nanoseconds = 0;
  bool sameContent(const MachineFileState& other) const;
};

std::uint32_t Crc32(std::string_view content);

// The manifest and the members' names are UTF-8; the machine's paths are
// in its ANSI code page.
// The member that holds a path's content: "files/C/WINDOWS/WIN.INI".
std::string FileMember(std::string_view windowsPath);
// The member that holds a machine file: "machine/registry.reg".
std::string MachineMember(std::string_view name);

nlohmann::ordered_json ToJson(const StateSummary& state);
nlohmann::ordered_json ToJson(const MachineFileState& state);
nlohmann::ordered_json ToJson(const FileTime& time);
// Each throws nlohmann::ordered_json::exception when the text is not of the form.
StateSummary SummaryFromJson(const nlohmann::ordered_json& json);
MachineFileState MachineFileFromJson(const nlohmann::ordered_json& json);
FileTime TimeFromJson(const nlohmann::ordered_json& json);

}  // namespace removecb
