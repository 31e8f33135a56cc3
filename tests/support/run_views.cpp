/*
 * Turns the events of a run and the listings of its machine into plain strings and sets that tests
 * can compare directly.
 */
#include "support/run_views.h"

namespace removecb::testing {

std::vector<std::string> PhaseSummary(const RunResult& r) {
  std::vector<std::string> phases;
  int files = 0;
  // Writes the count onto the phase that is ending. Files seen before the first phase have no line
  // to go on, so their count is dropped.
  auto close = [&] {
    if (!phases.empty()) phases.back() += " " + std::to_string(files);
    files = 0;
  };
  for (const std::string& s : r.statuses()) {
    if (s.rfind("Backing up ", 0) == 0) break;
    if (s.find("|File: ") != std::string::npos) {
      ++files;
      continue;
    }
    close();
    phases.push_back(s);
  }
  // The last phase has no following status to close it.
  close();
  return phases;
}

std::vector<std::string> MessagesAndStatuses(const RunResult& r) {
  std::vector<std::string> out;
  for (const Event& e : r.events) {
    if (e.kind == "msgbox")
      out.push_back("box " + std::to_string(std::get<long long>(*e.find("style"))) + "|" + e.text("text"));
    else if (e.kind == "status")
      out.push_back("status " + e.text("action") + "|" + e.text("object"));
  }
  return out;
}

std::string TreePath(const Scenario& s, std::string_view windowsPath) {
  std::string path = std::filesystem::relative(s.host(windowsPath), s.dir()).string();
  // A path given with a final separator would otherwise differ from the same directory in TreeOf.
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// Paths found just in after are ignored, so new files do not show.
std::set<std::string> Removed(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::set<std::string> gone(before.begin(), before.end());
  for (const std::string& path : after) gone.erase(path);
  return gone;
}

std::string PkwareQuestion(std::string_view shownDirectory) {
  // The "3|" prefix is the style as RunResult::messages writes it; spacing and line breaks must
  // match the program's text exactly.
  return "3|Uninstall can not determine if Pkware files in directory\n" + std::string(shownDirectory) +
         "  have been copied over (your Pkware files moved) to this directory.\n"
         " Remove Pkware files (Pkzip.exe, Pkunzip.exe, etc...) from this directory?";
}

}  // namespace removecb::testing
