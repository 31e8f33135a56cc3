// A fresh folder of the test's own below the temporary folder, removed again
// with everything in it.
#pragma once

#include <string>
#include <string_view>

namespace removecb::test {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder's path, ending in a backslash.
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }

  // Writes a file below the folder with the given bytes and attributes.
  void write(std::string_view name, std::string_view bytes, unsigned long attributes = 0) const;
  void makeFolder(std::string_view name) const;

 private:
  std::string path_;
};

// The folder that holds the running test program, ending in a backslash.
std::string ProgramFolder();

}  // namespace removecb::test
