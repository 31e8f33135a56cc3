/*
 * Builds the account of a run in two stages. RunSummary listens as a journal, sorts changes and
 * notes into lists as they arrive, and event() packs those lists into one "summary" event.
 * ChangeCount, SummaryLines and ClosingLine work from that event alone, so the field names and
 * types added in event() must match the ones they read back.
 */
#include "wrappers/run_summary.h"

#include <algorithm>

#include "common/ansi.h"
#include "platform/run_notes.h"

namespace removecb {

namespace {

// The trailing backslash is what tells a directory from a file in all these lists, so a directory
// path stored without it would be counted as a file.
bool IsDirectory(std::string_view path) { return !path.empty() && path.back() == '\\'; }

bool SamePath(std::string_view a, std::string_view b) { return AnsiEqualNoCase(a, b); }

std::string Count(size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Gives the first field of that name, or an empty text when the record has none.
std::string Field(const Event::Record& record, std::string_view name) {
  for (const auto& [n, v] : record)
    if (n == name) return v;
  return {};
}

}  // namespace

std::string KeptWords(std::string_view reason, std::string_view detail) {
  const std::string d(detail);
  if (reason == "answer") return "your answer: " + d;
  if (reason == "differs") return "not the file that was installed (" + d + ")";
  if (reason == "unreadable") return "could not be read (" + d + ")";
  if (reason == "in-use") return "in use, it could not be opened (" + d + ")";
  if (reason == "read-only") return "read-only, its attributes could not be cleared (" + d + ")";
  if (reason == "delete-failed") return "could not be deleted (" + d + ")";
  if (reason == "not-found") return "could not be looked for (" + d + ")";
  if (reason == "files-left") return "files are left in it";
  if (reason == "removal-failed") return "could not be removed (" + d + ")";
  if (reason == "not-reached") return "the run ended before it (" + d + ")";
  if (reason == "not-a-shortcut") return "kept in the program group's folder, but none of its shortcuts";
  // A reason with no wording of its own is shown as it stands, with brackets only when there is a
  // detail.
  return std::string(reason) + (d.empty() ? "" : " (" + d + ")");
}

void RunSummary::record(const Event& event) {
  const std::string& kind = event.kind;
  if (kind == "change") {
    const std::string op = event.text("op");
    const std::string path = event.text("path");
    // The note of a temporary file must arrive before its deletion, because the set is consulted
    // at the moment of the delete. The set compares exactly, so paths are upper-cased both when
    // stored and when looked up.
    if (op == "delete" && !temporary_.contains(ToAnsiUpper(path))) removed(path);
    // "C:\CB" is stored as "C:\CB\", which marks it as a directory and lets it match a kept entry
    // noted with the backslash.
    if (op == "rmdir") removed(IsDirectory(path) ? path : path + "\\");
    if (op == "reg-delete" || op == "reg-set") registry_.push_back({{"key", event.text("key")}, {"op", op}});
  } else if (kind == notes::kKept) {
    kept(event);
  } else if (kind == notes::kTempFile) {
    temporary_.insert(ToAnsiUpper(event.text("path")));
  } else if (kind == notes::kProfileText) {
    winIni_.push_back(event.text("text"));
  } else if (kind == notes::kBackup) {
    backup_ = event.text("path");
  } else if (kind == notes::kGroup) {
    group_ = event.text("name");
  } else if (kind == notes::kRunBegan) {
    began_ = true;
  }
}

void RunSummary::removed(std::string path) {
  // A removal overrides an earlier note that the path stays. The comparison has to come first,
  // since the next line moves the path away.
  std::erase_if(kept_, [&](const Kept& k) { return SamePath(k.path, path); });
  removed_.push_back(std::move(path));
}

// A later note of the same path says what held last, except that the end of
// the run says nothing new of a path noted before.
void RunSummary::kept(const Event& note) {
  Kept item{note.text("path"), note.text("reason"), note.text("detail")};
  // Letter case does not count here. For one path, "in-use" followed by "read-only" leaves
  // "read-only", but "in-use" followed by the NotReached reason leaves "in-use".
  auto same = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return SamePath(k.path, item.path); });
  if (same == kept_.end()) {
    kept_.push_back(std::move(item));
  } else if (item.reason != KeptReasonName(KeptReason::NotReached)) {
    *same = std::move(item);
  }
}

// Splits the kept entries by their trailing backslash: files go to "kept", directories to
// "dirs_left". The "removed" list is not split, so its readers have to tell the two apart
// themselves.
Event RunSummary::event() const {
  Event::Records files, dirs;
  for (const Kept& k : kept_)
    (IsDirectory(k.path) ? dirs : files).push_back({{"path", k.path}, {"reason", k.reason}, {"detail", k.detail}});
  return Event{"summary", {}}
      .add("removed", removed_)
      .add("kept", files)
      .add("winini", winIni_)
      .add("backup", backup_)
      .add("registry", registry_)
      .add("group", group_)
      .add("dirs_left", dirs)
      .add("planned", dryRun_);
}

// What stays is not counted; a backup and a group count one each. Three files and one directory
// removed, two WIN.INI texts, a backup and a group, with no registry entry, give 4 + 2 + 1 + 1 =
// 8.
int ChangeCount(const Event& summary) {
  size_t n = summary.as<Event::Texts>("removed").size() + summary.as<Event::Texts>("winini").size() +
             summary.as<Event::Records>("registry").size();
  if (!summary.text("backup").empty()) ++n;
  if (!summary.text("group").empty()) ++n;
  return static_cast<int>(n);
}

std::vector<std::string> SummaryLines(const Event& summary, bool full) {
  const bool planned = summary.as<bool>("planned");
  // Starts with a space because it is joined straight onto a count or a closing quote.
  const std::string go = planned ? " to be removed" : " removed";
  std::vector<std::string> lines;
  lines.push_back(planned ? "Summary of the dry run (nothing was changed; these are the planned changes):"
                          : "Summary:");

  const Event::Texts removed = summary.as<Event::Texts>("removed");
  // Files are what remains once the directories are counted: five paths, two of them ending in a
  // backslash, read "3 files and 2 directories".
  const size_t dirs = static_cast<size_t>(std::count_if(removed.begin(), removed.end(), [](const std::string& p) {
    return IsDirectory(p);
  }));
  // The line ends in a colon only when the paths really follow, that is when full is set and
  // something was removed.
  lines.push_back("  " + Count(removed.size() - dirs, "file", "files") + " and " +
                  Count(dirs, "directory", "directories") + go + (full && !removed.empty() ? ":" : "."));
  if (full)
    for (const std::string& path : removed) lines.push_back("    " + path);

  const Event::Records kept = summary.as<Event::Records>("kept");
  // The verb follows the number: "1 file of the product stays:" but "0 files of the product stay."
  // These entries are listed with their reasons even when full is false.
  lines.push_back("  " + Count(kept.size(), "file", "files") + " of the product stay" + (kept.size() == 1 ? "s" : "") +
                  (kept.empty() ? "." : ":"));
  for (const Event::Record& k : kept)
    lines.push_back("    " + Field(k, "path") + ": " + KeptWords(Field(k, "reason"), Field(k, "detail")));

  const Event::Texts winIni = summary.as<Event::Texts>("winini");
  const std::string backup = summary.text("backup");
  lines.push_back("  WIN.INI: " + Count(winIni.size(), "text", "texts") + go +
                  (backup.empty() ? "" : ", after a backup as " + backup) + (full && !winIni.empty() ? ":" : "."));
  if (full)
    for (const std::string& text : winIni) lines.push_back("    " + text);

  const Event::Records registry = summary.as<Event::Records>("registry");
  if (registry.empty()) {
    lines.push_back("  Registration database: nothing changed.");
  } else {
    lines.push_back("  Registration database:");
    // Everything but "reg-delete" is worded as emptied; the only other op that record lets into
    // this list is "reg-set".
    for (const Event::Record& r : registry)
      lines.push_back("    " + Field(r, "key") + (Field(r, "op") == "reg-delete" ? (planned ? " to be deleted" : " deleted")
                                                                                    : (planned ? " to be emptied" : " emptied")));
  }

  const std::string group = summary.text("group");
  lines.push_back(group.empty() ? "  Program Manager group: none removed."
                                : "  Program Manager group \"" + group + "\"" + go + ".");

  const Event::Records dirsLeft = summary.as<Event::Records>("dirs_left");
  // Unlike the sections above, this one is left out altogether when it has nothing to tell.
  if (!dirsLeft.empty()) {
    lines.push_back("  " + Count(dirsLeft.size(), "directory stays", "directories stay") + ":");
    for (const Event::Record& d : dirsLeft)
      lines.push_back("    " + Field(d, "path") + ": " + KeptWords(Field(d, "reason"), Field(d, "detail")));
  }
  return lines;
}

std::string ClosingLine(const Event& summary) {
  const int changes = ChangeCount(summary);
  // A dry run's line gives only the planned number, as in "Dry run: nothing was changed; 1 change
  // was planned.", and leaves out what stays.
  if (summary.as<bool>("planned"))
    return "Dry run: nothing was changed; " + Count(static_cast<size_t>(changes), "change was", "changes were") +
           " planned.";
  const size_t kept = summary.as<Event::Records>("kept").size();
  const size_t dirs = summary.as<Event::Records>("dirs_left").size();
  return Count(static_cast<size_t>(changes), "change", "changes") + " made; " + Count(kept, "file", "files") + " and " +
         Count(dirs, "directory", "directories") + " of the product stay.";
}

}  // namespace removecb
