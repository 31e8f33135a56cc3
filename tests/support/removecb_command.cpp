/*
 * Runs a program as a child process with its standard error sent to a temporary file, and returns
 * that text with the exit status. RunRemovecb writes the answers to a second temporary file,
 * builds the command line and leaves the rest to RunWithin.
 */
#include "support/removecb_command.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/child_process.h"

namespace removecb::test {

TempPath::TempPath(std::string_view stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  // mkstemp creates a file just to find an unused name. Removing it leaves the path free for
  // whatever the user of the object puts there; remove_all later accepts a file, a directory or
  // nothing.
  std::filesystem::remove(pattern);
  path_ = pattern;
}

TempPath::~TempPath() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

CommandResult RunWithin(const std::vector<std::string>& argv, std::chrono::seconds limit,
                        const std::vector<std::string>& extraEnv) {
  TempPath errorsFile("removecb-stderr");
  CommandResult result;
  {
    ChildProcess child(argv, extraEnv, "/dev/null", errorsFile.path());
    result.status = child.wait(limit);
  }
  std::ifstream in(errorsFile.path(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  result.errors = text.str();
  return result;
}

CommandResult RunRemovecb(const std::filesystem::path& machine, std::string_view answers,
                          const std::vector<std::string>& extra, std::chrono::seconds limit) {
  TempPath answersFile("removecb-answers");
  // The unnamed stream closes at the end of this statement, so the answers are written out before
  // the program starts.
  std::ofstream(answersFile.path(), std::ios::binary) << answers;
  std::vector<std::string> argv = {REMOVECB_BINARY, "--machine", machine.string(), "--clock", "instant",
                                   "--answers", answersFile.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return RunWithin(argv, limit);
}

}  // namespace removecb::test
