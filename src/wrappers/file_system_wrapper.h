// Forwards every file-system call to another one, so that a decorator
// overrides only the calls it changes.
#pragma once

#include "platform/file_system.h"

namespace removecb {

// Base for decorators that can be stacked, each one holding the next as its target. An override
// does its own work and then calls the method of this class by its qualified name to go on to the
// target; an unqualified call would enter the override again.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}
  // Lets a decorator or its owner speak to the next layer directly, past the overrides of this
  // one.
  FileSystem& target() { return target_; }

  Err find(std::string_view pattern, unsigned mask, std::string& name) override {
    return target_.find(pattern, mask, name);
  }
  Err list(std::string_view directory, unsigned mask, std::vector<std::string>& names) override {
    return target_.list(directory, mask, names);
  }
  // The order of names is the target's to decide, so it is asked here and not worked out from the
  // text.
  bool listsBefore(std::string_view a, std::string_view b) override { return target_.listsBefore(a, b); }
  Err attributes(std::string_view path, unsigned& attributes) override {
    return target_.attributes(path, attributes);
  }
  Err setAttributes(std::string_view path, unsigned attributes) override {
    return target_.setAttributes(path, attributes);
  }
  Err remove(std::string_view path) override { return target_.remove(path); }
  Err removeDirectory(std::string_view path) override { return target_.removeDirectory(path); }
  Err openForReading(std::string_view path, FileHandle& handle) override {
    return target_.openForReading(path, handle);
  }
  bool inUse(std::string_view path) override { return target_.inUse(path); }
  Err close(FileHandle handle) override { return target_.close(handle); }
  // The target closes its handles itself; a decorator's override of close is not called for them.
  void closeAll() override { target_.closeAll(); }
  Err length(std::string_view path, std::uint64_t& bytes) override { return target_.length(path, bytes); }
  Err modified(std::string_view path, FileTime& time) override { return target_.modified(path, time); }
  Err readAll(std::string_view path, std::string& content) override {
    return target_.readAll(path, content);
  }
  Err writeAll(std::string_view path, std::string_view content) override {
    return target_.writeAll(path, content);
  }
  // Passed on as one call: a decorator that changes readAll or writeAll does not thereby change
  // copies, and has to override this as well.
  Err copy(std::string_view from, std::string_view to) override { return target_.copy(from, to); }
  // Forwarded whole, without a separate look for an existing file, so the target alone decides
  // what counts as new.
  Err writeNew(std::string_view path, std::string_view content) override {
    return target_.writeNew(path, content);
  }
  Err copyToNew(std::string_view from, std::string_view to) override { return target_.copyToNew(from, to); }
  Err makeDirectory(std::string_view path) override { return target_.makeDirectory(path); }
  Err setModified(std::string_view path, const FileTime& time) override { return target_.setModified(path, time); }

 private:
  // Not owned, and fixed for the life of the wrapper, which the target must outlive.
  FileSystem& target_;
};

}  // namespace removecb
