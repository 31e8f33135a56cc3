// The removecb program itself run on a machine directory, for what only a
// process shows: its exit status, its standard error, a hang.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace removecb::test {

struct CommandResult {
  std::optional<int> status;  // none: still running when the time was up (then killed)
  std::string errors;         // standard error
};

// Runs a program (standard input /dev/null, output dropped); waits at most
// limit.
// extraEnv entries ("NAME=value") replace or add to the test's environment.
CommandResult RunWithin(const std::vector<std::string>& argv,
                        std::chrono::seconds limit = std::chrono::seconds(60),
                        const std::vector<std::string>& extraEnv = {});

// Runs removecb --machine DIR --clock instant --answers (a file holding
// answers) with the extra arguments; waits at most limit.
CommandResult RunRemovecb(const std::filesystem::path& machine, std::string_view answers,
                          const std::vector<std::string>& extra = {},
                          std::chrono::seconds limit = std::chrono::seconds(60));

// A fresh temporary file's name, outside any machine directory; the file is
// removed with the object.
class TempPath {
 public:
  explicit TempPath(std::string_view stem = "removecb-test");
  ~TempPath();
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace removecb::test
