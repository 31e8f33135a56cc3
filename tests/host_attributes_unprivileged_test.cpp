// Attributes as an ordinary user changes them: without root's privileges the
// kernel lets only a writer touch a file's user extended attributes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host/host_file_system.h"
#include "support/machine_dir.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;
using test::FileSetup;
using test::MachineDir;

constexpr uid_t kNobody = 65534;

// Hands the machine to an unprivileged user when the tests run as root; a
// file named stays root's.
bool DropPrivileges(const fs::path& root, const fs::path& rootsOwn = {}) {
  if (geteuid() != 0) return true;
  if (lchown(root.c_str(), kNobody, kNobody) != 0) return false;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path() != rootsOwn && lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  return setresgid(kNobody, kNobody, kNobody) == 0 && setresuid(kNobody, kNobody, kNobody) == 0;
}

bool Writable(const fs::path& file) {
  return (fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none;
}

std::string Xattr(const fs::path& file) {
  char buffer[64];
  ssize_t n = getxattr(file.c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
  return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

// The number of the first check that failed in the child, 0 when all held.
int ChangeAttributesUnprivileged(const MachineDir& machine) {
  if (!DropPrivileges(machine.root())) return 100;
  HostFileSystem files(machine.config());
  const fs::path plain = machine.host("C:\\CB\\PLAIN.TXT"), archived = machine.host("C:\\CB\\ARCHIVED.TXT");
  if (files.setAttributes("C:\\CB\\PLAIN.TXT", kAttrNormal) != kNoError || !Writable(plain)) return 1;
  if (files.setAttributes("C:\\CB\\ARCHIVED.TXT", kAttrNormal) != kNoError || !Writable(archived) ||
      !Xattr(archived).empty())
    return 2;
  if (files.remove("C:\\CB\\ARCHIVED.TXT") != kNoError) return 3;
  // Read-only before and after: the other bits change, the file stays read-only.
  if (files.setAttributes("C:\\CB\\PLAIN.TXT", kAttrReadOnly | kAttrHidden) != kNoError) return 4;
  if (files.setAttributes("C:\\CB\\PLAIN.TXT", kAttrReadOnly | kAttrSystem) != kNoError || Writable(plain) ||
      Xattr(plain) != "0x4")
    return 5;
  return 0;
}

// Runs the checks in a child process, which may drop its privileges; the
// number of the check that failed there, 0 when all held.
void ExpectChecksHoldInAChild(const std::function<int()>& checks) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(checks());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " failed";
}

TEST(HostAttributesUnprivileged, ReadOnlyFilesTakeNewAttributesAndCanThenGo) {
  MachineDir machine;
  if (!test::HostSupportsXattrs(machine.root())) GTEST_SKIP() << "no extended attributes here";
  machine.writeFile("C:\\CB\\PLAIN.TXT", "p", FileSetup{kAttrReadOnly});
  machine.writeFile("C:\\CB\\ARCHIVED.TXT", "a", FileSetup{kAttrReadOnly | kAttrArchive});
  ExpectChecksHoldInAChild([&] { return ChangeAttributesUnprivileged(machine); });
}

int ReplaceAnotherUsersFile(const MachineDir& machine) {
  const fs::path file = machine.host("C:\\WINDOWS\\WIN.INI");
  if (!DropPrivileges(machine.root(), file)) return 100;
  HostFileSystem files(machine.config());
  if (files.writeAll("C:\\WINDOWS\\WIN.INI", "new") != kPermissionDenied) return 1;
  return 0;
}

// The file others may write, in a directory the user may change: a
// replacement would be the user's own, so it is refused rather than made
// with an owner the file never had.
TEST(HostAttributesUnprivileged, AReplacementThatCannotKeepTheOwnerIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file another owner";
  MachineDir machine;
  machine.writeFile("C:\\WINDOWS\\WIN.INI", "old");
  const fs::path file = machine.host("C:\\WINDOWS\\WIN.INI");
  ASSERT_EQ(chmod(file.c_str(), 0646), 0);
  ExpectChecksHoldInAChild([&] { return ReplaceAnotherUsersFile(machine); });
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_mode & 07777, 0646u);
  EXPECT_EQ(machine.readFile("C:\\WINDOWS\\WIN.INI"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
      << "nothing left beside it";
}

}  // namespace
}  // namespace removecb
