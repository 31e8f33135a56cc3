// A run that changes nothing: every change stays in memory over the target,
// and every later read sees it, so the run goes on as it would for real.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/windows_path.h"
#include "wrappers/file_system_wrapper.h"

namespace removecb {

class DryRunFiles final : public FileSystemWrapper {
 public:
  // A file written here is dated by the clock.
  DryRunFiles(FileSystem& target, Clock& clock) : FileSystemWrapper(target), clock_(clock) {}

  Err find(std::string_view pattern, unsigned mask, std::string& name) override;
  Err list(std::string_view directory, unsigned mask, std::vector<std::string>& names) override;
  Err attributes(std::string_view path, unsigned& attributes) override;
  Err setAttributes(std::string_view path, unsigned attributes) override;
  Err remove(std::string_view path) override;
  Err removeDirectory(std::string_view path) override;
  Err openForReading(std::string_view path, FileHandle& handle) override;
  Err close(FileHandle handle) override;
  void closeAll() override;
  Err length(std::string_view path, std::uint64_t& bytes) override;
  Err modified(std::string_view path, FileTime& time) override;
  Err readAll(std::string_view path, std::string& content) override;
  Err writeAll(std::string_view path, std::string_view content) override;
  Err copy(std::string_view from, std::string_view to) override;
  Err writeNew(std::string_view path, std::string_view content) override;
  Err copyToNew(std::string_view from, std::string_view to) override;
  Err makeDirectory(std::string_view path) override;
  Err setModified(std::string_view path, const FileTime& time) override;

  // Whether a read of the path finds what the overlay holds: the file was
  // written or deleted here, or a directory above it went.
  bool answersReadsOf(std::string_view path);
  // A file, or a directory with all it holds, taken away whatever their
  // attributes, as another program of the machine takes them (Program
  // Manager a group); 53 when there is nothing.
  Err removeWithContents(std::string_view path);

 private:
  // What the overlay holds for one path. Only Written carries content; an
  // Attributed entry's content is still the target's. A Made directory holds
  // only what the overlay holds below it.
  enum class State { Gone, Written, Attributed, Made };
  struct Entry {
    State state;
    std::string name;  // spelled as a listing shows it
    unsigned attributes = kAttrNormal;
    std::string content;
    std::optional<FileTime> modified;  // none: the target's
  };
  struct Place {
    WindowsPath path;
    std::string key;         // upper case, "\" between names
    Entry* entry = nullptr;  // the overlay's, when it holds one
    bool isRoot() const { return path.names.empty(); }
    bool written() const { return entry && entry->state == State::Written; }
  };

  // 76 when a name above the last is gone or is a file written here, as a
  // path through a missing directory is on the host. Below a directory made
  // here, a name the overlay does not hold is gone.
  Err place(std::string_view path, Place& at);
  // The attributes and spelling of what a path names now; 53 when nothing.
  Err current(std::string_view path, const Place& at, unsigned& attributes, std::string& name);
  Err parentIsDirectory(const Place& at);
  // The file written or the directory made here that answers a read; null
  // when the target answers.
  Err writtenFile(std::string_view path, const Entry*& file);
  // As place, for a call that changes what the path names.
  Err placeForChange(std::string_view path, Place& at);
  bool inUseOnTarget(std::string_view path);
  // What the path named is gone, and the entries below it go with it.
  void goneWithAllBelow(const Place& at, const std::string& name);

  Clock& clock_;
  std::map<std::string, Entry> entries_;
  Entry absent_{State::Gone, {}, kAttrNormal, {}, {}};
  // Negative, so that they are never the target's.
  std::set<FileHandle> handles_;
  FileHandle lastHandle_ = 0;
};

}  // namespace removecb
