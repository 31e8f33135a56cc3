/*
 * Turns the list of changes in a manifest into one history for each path. ReadHistory walks the
 * changes in order: the first mention of a path fixes its original state, and each mention adds
 * the states before and after to those seen. Paths are compared in upper case, so spellings that
 * differ in case share an entry. A restore then asks mayReplace whether what it finds now is one
 * of these states.
 */
#include "undo/undo_history.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/ansi.h"

namespace removecb {

namespace {

std::string AnsiText(const nlohmann::ordered_json& json) {
  const std::string utf8 = json.get<std::string>();
  auto ansi = Utf8ToAnsi(utf8);
  // Thrown as a JSON exception, so that a caller of ReadHistory has one type to catch for each
  // kind of bad manifest.
  if (!ansi) throw nlohmann::ordered_json::other_error::create(501, "a name the machine cannot spell: " + utf8, &json);
  return *ansi;
}

template <typename State>
bool Holds(const std::vector<State>& states, const State& now) {
  return std::any_of(states.begin(), states.end(), [&](const State& s) { return s.sameContent(now); });
}

}  // namespace

bool PathHistory::mayReplace(const StateSummary& now) const {
  // Attributes and times do not count here, as sameContent leaves them out: a file that was only
  // touched since may still be replaced.
  return anyState || original.sameContent(now) || Holds(seen, now);
}

bool MachineFileHistory::mayReplace(const MachineFileState& now) const {
  return anyState || original.sameContent(now) || Holds(seen, now);
}

UndoHistory ReadHistory(const nlohmann::ordered_json& manifest) {
  if (manifest.at("format").get<int>() != kManifestFormat)
    throw nlohmann::ordered_json::other_error::create(501, "a manifest of another format", &manifest);
  UndoHistory history;
  history.registryFile = manifest.at("registryFile").get<std::string>();
  std::map<std::string, size_t> pathIndex;
  std::set<std::string> folderSeen;
  auto addFolder = [&](const std::string& path, const FileTime& time) {
    // The first time told for a folder wins; later ones may already show the run's own changes.
    if (folderSeen.insert(ToAnsiUpper(path)).second) history.folders.push_back({path, time});
  };
  for (const nlohmann::ordered_json& change : manifest.at("changes")) {
    for (const nlohmann::ordered_json& touched : change.at("paths")) {
      const std::string path = AnsiText(touched.at("path"));
      const StateSummary before = SummaryFromJson(touched.at("before"));
      // The index offered is the slot the push_back below fills. For a path already known, emplace
      // changes nothing and gives the old index, so the original state is not overwritten.
      auto [at, isNew] = pathIndex.emplace(ToAnsiUpper(path), history.paths.size());
      if (isNew) {
        history.paths.push_back({.path = path, .original = before, .member = touched.value("member", "")});
        // A folder that is itself changed has its earlier time put back like that of a folder
        // around a changed file.
        if (before.exists && before.directory) addFolder(path, before.time);
      }
      PathHistory& h = history.paths[at->second];
      h.seen.push_back(before);
      // A null "after" means the outcome was not recorded.
      if (touched.at("after").is_null()) h.anyState = true;
      else h.seen.push_back(SummaryFromJson(touched.at("after")));
    }
    // With "paths" empty, just the pattern and the names taken beforehand are known.
    if (change.contains("makes") && change.at("paths").empty()) {
      UnnamedFile made{.pattern = AnsiText(change.at("makes"))};
      for (const nlohmann::ordered_json& name : change.at("taken")) made.taken.push_back(AnsiText(name));
      history.unnamed.push_back(std::move(made));
    }
    if (change.contains("folders"))
      for (const nlohmann::ordered_json& folder : change.at("folders"))
        addFolder(AnsiText(folder.at("path")), TimeFromJson(folder.at("time")));
    if (change.contains("registry")) {
      const nlohmann::ordered_json& registry = change.at("registry");
      const MachineFileState before = MachineFileFromJson(registry.at("before"));
      if (!history.registry)
        history.registry = MachineFileHistory{.member = MachineMember(history.registryFile), .original = before};
      // The original is set by the first change alone, while the states seen grow with each one.
      history.registry->seen.push_back(before);
      if (registry.at("after").is_null()) history.registry->anyState = true;
      else history.registry->seen.push_back(MachineFileFromJson(registry.at("after")));
    }
  }
  // A path right below a drive's root, such as C:\CB.
  for (const PathHistory& h : history.paths) {
    const char letter = ToAnsiUpper(h.path.empty() ? '\0' : h.path[0]);
    const std::string key(1, letter);
    // Past "C:\" there must be a name and no further backslash: "C:\CB" counts, "C:\" and
    // "C:\CB\A.TXT" do not.
    if (h.path.size() > 3 && h.path.find('\\', 3) == std::string::npos && manifest.contains("drives") &&
        manifest["drives"].contains(key))
      history.driveRoots[letter] = MachineFileFromJson(manifest.at("drives").at(key));
  }
  return history;
}

}  // namespace removecb
