/*
 * Turns a run's state into lines of name=value text and back, and keeps the stored copy in step
 * with the run. RecordOf and FormatRunRecord lead out to the text; ParseRunRecord and Restore lead
 * back. In RunRecorder, begin only fills memory, while save, markDone and the temporary-file
 * methods write the whole text. Once erase is called, they do nothing and report no error until
 * the next begin.
 */
#include "program/run_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "common/ansi.h"
#include "program/program.h"

namespace removecb {

namespace {

constexpr std::string_view kFirstLine = "Uninstall Cram-Box run record 1";
constexpr std::string_view kLineEnd = "\r\n";

// A step needs a row here to survive the round trip: without one StepName gives an empty name, and
// the parser refuses the whole record at that Done line. Renaming a step makes stored records that
// hold it unreadable too.
constexpr std::array<std::pair<RunStep, std::string_view>, 7> kStepNames = {{
    {RunStep::Files, "Files"},
    {RunStep::Backup, "Backup"},
    {RunStep::WinIni, "WinIni"},
    {RunStep::ZipAssociationFound, "ZipAssociationFound"},
    {RunStep::Registry, "Registry"},
    {RunStep::Group, "Group"},
    {RunStep::Leftovers, "Leftovers"},
}};

std::string_view StepName(RunStep step) {
  for (const auto& [s, name] : kStepNames)
    if (s == step) return name;
  return {};
}

std::optional<RunStep> StepNamed(std::string_view name) {
  for (const auto& [s, n] : kStepNames)
    if (n == name) return s;
  return std::nullopt;
}

// The texts of a record, by the names the program state has.
struct TextField {
  std::string_view name;
  std::string RunRecord::*member;
};
constexpr std::array<TextField, 8> kTextFields = {{
    {"WinDir", &RunRecord::WinDir},
    {"WinVersion", &RunRecord::WinVersion},
    {"InfDir", &RunRecord::InfDir},
    {"InstallPath", &RunRecord::InstallPath},
    {"DestDir", &RunRecord::DestDir},
    {"PkzipDir", &RunRecord::PkzipDir},
    {"ReleaseStamp", &RunRecord::ReleaseStamp},
    {"BackupName", &RunRecord::BackupName},
}};

bool IsAnswer(int answer) { return answer == 0 || answer == kIdYes || answer == kIdNo; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A name the temporary-name service makes from the prefix "cb": CBxxxx.TMP.
// A finishing run deletes these without a check of their own, so a record
// may name nothing else.
bool IsTemporaryName(std::string_view path) {
  // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so a bare name is taken
  // whole. "C:\TEMP\CB1A2F.TMP" leaves "CB1A2F.TMP", which is 2 + 4 + 4 = 10 characters.
  const std::string_view name = path.substr(path.find_last_of("\\:") + 1);
  if (name.size() != 10 || ToAnsiUpper(name.substr(0, 2)) != "CB" || ToAnsiUpper(name.substr(6)) != ".TMP")
    return false;
  return std::all_of(name.begin() + 2, name.begin() + 6, IsHexDigit);
}

std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "6x" stops before the x and is refused.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Each named field once; steps and temporary files as often as there are.
class RecordReader {
 public:
  bool take(std::string_view name, std::string_view value) {
    if (name == "Done") {
      auto step = StepNamed(value);
      // insert reports false for a step already there, so a repeated Done line refuses the record.
      return step && record_.done.insert(*step).second;
    }
    if (name == "Temporary") {
      if (!IsTemporaryName(value)) return false;
      record_.temporaries.emplace_back(value);
      return true;
    }
    // An unknown name is entered here too, but take then returns false and the parse stops, so
    // result counts known names alone.
    if (!seen_.insert(std::string(name)).second) return false;
    for (const TextField& field : kTextFields) {
      if (field.name == name) {
        record_.*field.member = std::string(value);
        return true;
      }
    }
    auto number = Number(value);
    if (!number) return false;
    if (name == "PkDestAnswer" && IsAnswer(*number)) record_.PkDestAnswer = *number;
    else if (name == "PkDirAnswer" && IsAnswer(*number)) record_.PkDirAnswer = *number;
    else if (name == "RemovePkware" && (*number == 0 || *number == 1)) record_.RemovePkware = *number == 1;
    else return false;
    return true;
  }

  std::optional<RunRecord> result() const {
    // Eight texts and three numbers make 11 names. As repeats and unknown names are refused, the
    // count alone shows that none is missing; Done and Temporary lines do not enter seen_.
    if (seen_.size() != kTextFields.size() + 3) return std::nullopt;
    return record_;
  }

 private:
  RunRecord record_;
  std::set<std::string> seen_;
};

}  // namespace

RunRecord RecordOf(const ProgramState& state, const RunState& run) {
  RunRecord r;
  r.WinDir = state.WinDir;
  r.WinVersion = state.WinVersion;
  r.InfDir = state.InfDir;
  r.InstallPath = state.InstallPath;
  r.DestDir = state.DestDir;
  r.PkzipDir = state.PkzipDir;
  r.ReleaseStamp = run.ReleaseStamp;
  r.PkDestAnswer = run.PkDestAnswer;
  r.PkDirAnswer = run.PkDirAnswer;
  r.RemovePkware = run.RemovePkware;
  r.BackupName = run.BackupName;
  return r;
}

void Restore(const RunRecord& r, ProgramState& state, RunState& run) {
  // The values go in by position and are all strings, so the compiler would not notice an order
  // that differs from ProgramState's members.
  state = ProgramState{r.WinDir, r.WinVersion, r.InfDir, r.InstallPath, r.DestDir, r.PkzipDir};
  // Starting afresh also clears BackupInProgress and WinIniEditing, which the record does not
  // hold.
  run = RunState{};
  run.ReleaseStamp = r.ReleaseStamp;
  run.PkDestAnswer = r.PkDestAnswer;
  run.PkDirAnswer = r.PkDirAnswer;
  run.RemovePkware = r.RemovePkware;
  run.BackupName = r.BackupName;
}

std::string FormatRunRecord(const RunRecord& record) {
  std::string text(kFirstLine);
  text += kLineEnd;
  auto line = [&](std::string_view name, std::string_view value) {
    text.append(name).append("=").append(value).append(kLineEnd);
  };
  for (const TextField& field : kTextFields) line(field.name, record.*field.member);
  line("PkDestAnswer", std::to_string(record.PkDestAnswer));
  line("PkDirAnswer", std::to_string(record.PkDirAnswer));
  line("RemovePkware", record.RemovePkware ? "1" : "0");
  for (RunStep step : record.done) line("Done", StepName(step));
  for (const std::string& path : record.temporaries) line("Temporary", path);
  return text;
}

std::optional<RunRecord> ParseRunRecord(std::string_view text) {
  RecordReader reader;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find(kLineEnd);
    if (end == std::string_view::npos) return std::nullopt;  // a record always ends with its line end
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + kLineEnd.size());
    if (first) {
      if (line != kFirstLine) return std::nullopt;
      first = false;
      continue;
    }
    // The first "=" splits the line, so a value may hold more of them: "DestDir=C:\A=B\" gives
    // "C:\A=B\".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || !reader.take(line.substr(0, equals), line.substr(equals + 1)))
      return std::nullopt;
  }
  return reader.result();
}

void RunRecorder::begin(RunRecord record) {
  record_ = std::move(record);
  keeping_ = true;
}

Err RunRecorder::save() {
  if (!keeping_) return kNoError;
  return store_.write(FormatRunRecord(record_));
}

Err RunRecorder::markDone(RunStep step, const RunState& run) {
  if (!keeping_) return kNoError;
  // The backup's name can be set after begin, so it is taken again here and reaches the store in
  // the same write as the step.
  record_.BackupName = run.BackupName;
  record_.done.insert(step);
  return save();
}

Err RunRecorder::addTemporary(std::string path) {
  if (!keeping_) return kNoError;
  record_.temporaries.push_back(std::move(path));
  return save();
}

Err RunRecorder::dropTemporary(std::string_view path) {
  if (!keeping_) return kNoError;
  auto& list = record_.temporaries;
  // The path must match exactly, letter case included; one that is not listed causes no write.
  auto found = std::find(list.begin(), list.end(), path);
  if (found == list.end()) return kNoError;
  list.erase(found);
  return save();
}

Err RunRecorder::erase() {
  if (!keeping_) return kNoError;
  // Cleared before the store is asked, so that even after a failed erase later calls do not write
  // the record again.
  keeping_ = false;
  return store_.erase();
}

}  // namespace removecb
