/*
 * Runs the program on a machine inside a throwaway folder and compares what is left with a
 * baseline taken from a clean run. MeasureBaseline comes first, on a sandbox of its own, and a
 * tested sandbox has to be made with the same options for the comparison to mean anything.
 * Violations, Unfinished and ChangedWithoutRecord then read the tested machine from disk and
 * return one sentence for each problem, so an empty list means that the check passed. They share
 * the helpers that recognise backups and the leftovers of a kill by name.
 */
#include "support/hostile_runs.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "host/regedit_text.h"
#include "platform/window_system.h"
#include "support/run_views.h"

namespace removecb::testing {

namespace fs = std::filesystem;

namespace {

constexpr int kMostBoxes = 400;
constexpr const char* kRecordName = "removecb-run.journal";
// What a machine directory may hold besides its drive folders after a run.
const std::set<std::string> kMachineFiles = {"machine.ini", "registry.reg", kRecordName};

std::string ReadHost(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every replace of a file is synced: on a disk that makes a run some fifteen
// times slower than in memory, where the many runs of these tests go when
// there is room enough there for all of them at once.
fs::path ScratchFolder() {
  // 256u << 20 is 268,435,456 bytes, or 256 MiB.
  constexpr std::uintmax_t kRoomNeeded = 256u << 20;
  std::error_code error;
  const fs::path memory = "/dev/shm";
  // A failing space() reports the largest possible number as available, which would pass the size
  // test, so error is looked at after that call and not before.
  if (fs::is_directory(memory, error) && access(memory.c_str(), W_OK) == 0 &&
      fs::space(memory, error).available >= kRoomNeeded && !error)
    return memory;
  return fs::temp_directory_path();
}

std::string FreshRoot() {
  // mkdtemp writes the chosen letters over the six X's in place, so the pattern has to be a
  // writable string and is itself the result.
  std::string pattern = (ScratchFolder() / "removecb-sandbox-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Every name and file content outside the machine.
std::string OutsideListing(const Sandbox& box) {
  std::string listing;
  for (const auto& entry : fs::recursive_directory_iterator(box.root())) {
    const fs::path relative = fs::relative(entry.path(), box.root());
    // Only the first path component is tested, so everything below machine and scratch is left out
    // too.
    if (*relative.begin() == "machine" || *relative.begin() == "scratch") continue;
    listing += relative.string() + "\n";
    if (entry.is_regular_file()) listing += ReadHost(entry.path()) + "\n";
  }
  return listing;
}

// What a removecb killed midway leaves of its own: its lock file, and the
// temporary file of a replace killed before its rename.
bool LeftByAKill(const std::string& treePath) {
  // The lock file counts only at the top of the machine directory, a temporary file at any depth.
  const std::string name = fs::path(treePath).filename().string();
  return treePath == "removecb.lock" || (name.starts_with(".removecb-") && name.ends_with(".tmp"));
}

// The slash ties the match to the start of a name inside some folder; a file of that name at the
// top of the tree is not a backup.
bool IsBackup(const std::string& treePath) { return treePath.find("/wininiCb.") != std::string::npos; }

// Erasing keeps the order of the rest, so a sorted tree stays sorted for the binary searches in
// Unfinished.
std::vector<std::string> WithoutBackups(std::vector<std::string> tree) {
  std::erase_if(tree, IsBackup);
  return tree;
}

// Snapshots WIN.INI after every change the run reports.
class WinIniWatcher final : public Journal {
 public:
  // The set is held by reference: it belongs to the caller and must outlive the watcher.
  WinIniWatcher(fs::path file, std::set<std::string>& states) : file_(std::move(file)), states_(states) {}
  void record(const Event& event) override {
    // The file is read again whichever file the change concerned; a text already seen adds nothing
    // to the set.
    if (event.kind == "change") states_.insert(ReadHost(file_));
  }

 private:
  fs::path file_;
  std::set<std::string>& states_;
};

}  // namespace

std::function<int(std::string_view, int)> AnswerEverything(int errorAnswer) {
  // The count is shared because std::function may be copied: all copies of one answerer count
  // together, while each call of AnswerEverything starts again at zero.
  auto boxes = std::make_shared<int>(0);
  return [errorAnswer, boxes](std::string_view, int style) {
    // Box 400 is still answered, box 401 ends the run.
    if (++*boxes > kMostBoxes) throw ProgramEnd{Outcome::Script, "too many message boxes"};
    // The low four bits of a message box style hold its set of buttons; the mask drops the icon
    // and default button bits.
    switch (style & 0xF) {
      case kMbAbortRetryIgnore: return errorAnswer;
      case kMbYesNoCancel:
      case kMbYesNo: return kIdYes;
      default: return kIdOk;
    }
  };
}

// root_ is declared before machine_, so the folder exists before the body fills it and makes the
// machine in it.
Sandbox::Sandbox(const machine::MachineOptions& options) : root_(FreshRoot()) {
  fs::create_directories(root_ / "outside" / "deeper");
  fs::create_directories(scratch());
  std::ofstream(root_ / "outside" / "note.txt") << "not the machine's\n";
  std::ofstream(root_ / "outside" / "deeper" / "WIN.INI") << "[windows]\r\n";
  machine_ = std::make_unique<Scenario>(options, root_ / "machine");
}

Sandbox::~Sandbox() {
  // The machine goes before its folder does. The removal takes an error code so that a failure
  // cannot throw out of the destructor.
  machine_.reset();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

RunResult RunAnsweringEverything(const Sandbox& box, int errorAnswer, std::vector<FaultRule> faults) {
  return box.machine().run(RunSetup{.answers = "click Removec1.Command1\n",
                                    .faults = std::move(faults),
                                    .answerBoxes = AnswerEverything(errorAnswer)});
}

Baseline MeasureBaseline(const machine::MachineOptions& options) {
  Sandbox box(options);
  const Scenario& s = box.machine();
  Baseline b;
  // Everything read before s.run is the state as installed; the same reads after it give the
  // finished state, so the order of these steps is what separates the two.
  b.treeBefore = TreeOf(s.dir());
  b.machineIni = ReadHost(s.dir() / "machine.ini");
  b.outsideBefore = OutsideListing(box);
  for (const std::string& path : s.layout().productPaths()) b.productTreePaths.push_back(TreePath(s, path));
  const fs::path winIni = s.host(s.layout().winIni());
  // The installed text is legal as well: a run stopped before its first edit leaves it. The
  // watcher adds the later ones.
  b.legalWinIni.insert(ReadHost(winIni));
  WinIniWatcher watcher(winIni, b.legalWinIni);
  RunResult r = s.run(RunSetup{.answers = "click Removec1.Command1\n",
                               .answerBoxes = AnswerEverything(kIdAbort),
                               .watcher = &watcher});
  // An end of any other kind would make a false yardstick for every later comparison, so it stops
  // the test here.
  if (r.end.outcome != Outcome::Completed) throw std::runtime_error("the clean run did not complete");
  b.finalWinIni = ReadHost(winIni);
  b.finalRegistry = ReadHost(s.dir() / "registry.reg");
  b.finishedTree = WithoutBackups(TreeOf(s.dir()));
  b.platformCalls = r.platformCalls;
  return b;
}

std::vector<std::string> Violations(const Sandbox& box, const Baseline& baseline) {
  const Scenario& s = box.machine();
  std::vector<std::string> found;
  if (!baseline.legalWinIni.count(s.read(s.layout().winIni()))) found.push_back("WIN.INI in no legal state");
  const std::vector<std::string> tree = TreeOf(s.dir());
  for (const std::string& path : tree) {
    // A backup is compared with the whole set of legal texts, not only the installed one, since it
    // may have been taken after an edit.
    if (IsBackup(path) && !baseline.legalWinIni.count(ReadHost(s.dir() / path)))
      found.push_back(path + " is a copy of no legal WIN.INI");
    // A path without a slash lies directly in the machine directory; names further down are not
    // judged here.
    if (path.find('/') == std::string::npos && path != "drive_c" && !kMachineFiles.count(path) && !LeftByAKill(path))
      found.push_back(path + " written in the machine directory");
  }
  if (!ParseRegedit(ReadHost(s.dir() / "registry.reg"))) found.push_back("registry.reg does not parse");
  const std::set<std::string> product(baseline.productTreePaths.begin(), baseline.productTreePaths.end());
  for (const std::string& gone : Removed(baseline.treeBefore, tree))
    if (!product.count(gone)) found.push_back(gone + " removed, not the product's");
  if (OutsideListing(box) != baseline.outsideBefore) found.push_back("the folder outside the machine changed");
  if (ReadHost(s.dir() / "machine.ini") != baseline.machineIni) found.push_back("machine.ini changed");
  return found;
}

// Compares in both directions: names present that a clean run would not leave, and names missing
// that it would keep.
std::vector<std::string> Unfinished(const Sandbox& box, const Baseline& baseline,
                                    const std::set<std::string>& emptyMayBeLeft) {
  const Scenario& s = box.machine();
  std::vector<std::string> found;
  if (RecordLeft(box)) found.push_back("the run's record is left");
  if (s.read(s.layout().winIni()) != baseline.finalWinIni) found.push_back("WIN.INI not as a complete run leaves it");
  if (ReadHost(s.dir() / "registry.reg") != baseline.finalRegistry)
    found.push_back("registry.reg not as a complete run leaves it");
  const std::vector<std::string> tree = TreeOf(s.dir());
  if (std::none_of(tree.begin(), tree.end(), IsBackup)) found.push_back("no WIN.INI backup");
  const std::vector<std::string> left = WithoutBackups(tree);
  for (const std::string& path : left) {
    // Being named is not enough: the exception holds only for a regular file of zero bytes, so one
    // with content is still reported as left.
    if (emptyMayBeLeft.count(path) && fs::is_regular_file(s.dir() / path) && fs::file_size(s.dir() / path) == 0)
      continue;
    // The binary searches need both lists sorted, which rests on the order in which TreeOf gives
    // them.
    if (!std::binary_search(baseline.finishedTree.begin(), baseline.finishedTree.end(), path))
      found.push_back(path + " left");
  }
  for (const std::string& path : baseline.finishedTree)
    if (!std::binary_search(left.begin(), left.end(), path)) found.push_back(path + " gone");
  return found;
}

std::vector<std::string> ChangedWithoutRecord(const Sandbox& box, const Baseline& baseline,
                                              const std::set<std::string>& emptyMayBeLeft) {
  if (RecordLeft(box)) return {};
  std::vector<std::string> tree = TreeOf(box.machine().dir());
  // Leftovers of a kill go first, so that a run killed before it changed anything still equals the
  // tree before.
  std::erase_if(tree, LeftByAKill);
  if (tree == baseline.treeBefore) return {};
  // Dropped only after the comparison with treeBefore, which holds these files when they were
  // installed.
  std::erase_if(tree, [&](const std::string& path) { return emptyMayBeLeft.count(path) > 0; });
  if (WithoutBackups(tree) == baseline.finishedTree &&
      box.machine().read(box.machine().layout().winIni()) == baseline.finalWinIni)
    return {};
  return {"the machine changed and no record was left"};
}

// symlink_status looks at the entry itself, so a link counts as a record even when its target is
// gone.
bool RecordLeft(const Sandbox& box) { return fs::exists(fs::symlink_status(box.machine().dir() / kRecordName)); }

}  // namespace removecb::testing
