// The machine's drives as folders of the host: Windows paths in the ANSI code
// page, names matched without regard to letter case, never a symbolic link
// followed, nothing outside the drive folders read or changed. Names are
// looked up in an index of the folders read so far.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "host/atomic_replace.h"
#include "host/directory_index.h"
#include "host/machine_config.h"
#include "host/path_resolver.h"
#include "host/unique_fd.h"
#include "platform/file_system.h"

namespace removecb {

class HostFileSystem final : public FileSystem {
 public:
  explicit HostFileSystem(const MachineConfig& config);
  ~HostFileSystem() override;
  HostFileSystem(const HostFileSystem&) = delete;
  HostFileSystem& operator=(const HostFileSystem&) = delete;

  Err find(std::string_view pattern, unsigned mask, std::string& name) override;
  Err list(std::string_view directory, unsigned mask, std::vector<std::string>& names) override;
  // By host name, byte by byte: the names in UTF-8.
  bool listsBefore(std::string_view a, std::string_view b) override;
  Err attributes(std::string_view path, unsigned& attributes) override;
  Err setAttributes(std::string_view path, unsigned attributes) override;
  Err remove(std::string_view path) override;
  Err removeDirectory(std::string_view path) override;
  Err openForReading(std::string_view path, FileHandle& handle) override;
  bool inUse(std::string_view path) override;
  Err close(FileHandle handle) override;
  void closeAll() override;
  Err length(std::string_view path, std::uint64_t& bytes) override;
  Err modified(std::string_view path, FileTime& time) override;
  Err readAll(std::string_view path, std::string& content) override;
  Err writeAll(std::string_view path, std::string_view content) override;
  Err copy(std::string_view from, std::string_view to) override;
  Err writeNew(std::string_view path, std::string_view content) override;
  Err copyToNew(std::string_view from, std::string_view to) override;
  // With the mode a directory of the host takes: 0777 less the umask.
  Err makeDirectory(std::string_view path) override;
  Err setModified(std::string_view path, const FileTime& time) override;

 private:
  Err resolve(std::string_view path, ResolvedPath& resolved);
  // A path that must name an existing file or directory: 53 when it does not.
  Err resolveExisting(std::string_view path, ResolvedPath& resolved);
  // The directory that a path names, opened; 76 when there is none.
  Err openDirectory(std::string_view path, UniqueFd& directory);
  Err openFile(std::string_view path, UniqueFd& file);
  // Writes a file whole through make, once the target may be written;
  // without overwrite, a name already taken gives 58. asRead is what the
  // target held when this program last read it.
  using Replacement = std::function<Err(int directory, const std::string& hostName, const HostEntry* existing,
                                        const std::optional<ContentStamp>& asRead)>;
  Err replace(std::string_view path, bool overwrite, const Replacement& make);
  Err write(std::string_view path, std::string_view content, bool overwrite);
  Err copyFrom(std::string_view from, std::string_view to, bool overwrite);
  void rememberContent(std::string_view path, std::string_view content);

  std::map<char, std::filesystem::path> drives_;
  DirectoryIndex index_;
  std::set<int> open_;
  // What each file held when this program last read or wrote it.
  std::map<std::string, ContentStamp> readStamps_;
};

}  // namespace removecb
