// A ZIP archive on disk that grows by members and is committed whole: what
// a commit wrote survives a crash, and a kill at any moment leaves the last
// committed archive in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_time.h"

struct zip;
struct zip_source;

namespace removecb {

struct ZipMember {
  std::string name;
  std::string content;
  std::uint32_t dosAttributes = 0;
  FileTime time{};  // local time; the archive keeps it to 2 s
};

class ZipArchive {
 public:
  // Creates a new archive at path; null with problem when the path exists
  // (never overwritten, also not by one that appears meanwhile), is a link,
  // or cannot be made.
  static std::unique_ptr<ZipArchive> create(const std::filesystem::path& path, std::string& problem);
  // Opens an existing archive for reading and adding; null with problem when
  // it is not one, is a link, a FIFO, a device, or too large to be one of
  // ours, or holds a member name that put would refuse.
  static std::unique_ptr<ZipArchive> open(const std::filesystem::path& path, std::string& problem);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Adds a member, or replaces the member of that name. Names are relative
  // and '/'-separated: absolute names, "." and "..", backslashes and empty
  // parts are refused.
  bool put(const ZipMember& member, std::string& problem);
  // A member as put or committed, its content checked against its CRC; none
  // with problem when there is no such member or it does not read back.
  std::optional<ZipMember> get(std::string_view name, std::string& problem) const;
  std::vector<std::string> names() const;
  // Writes everything put so far to a new file beside the archive, flushes
  // it, renames it over the archive and flushes the folder: once this
  // returns true the archive holds it through a crash. The archive stays
  // open for more puts and commits.
  bool commit(std::string& problem);

 private:
  ZipArchive(const std::filesystem::path& path, zip_source* source, zip* archive);
  void indexNames();
  bool usable(std::string& problem) const;
  static std::unique_ptr<ZipArchive> attach(zip_source* source, const std::filesystem::path& path,
                                            std::string& problem);

  std::filesystem::path path_;
  zip_source* source_;  // the file on disk, ours to keep across commits
  zip* archive_;        // null once a reopening after a commit failed
  // Members by their names as stored: libzip finds a name only as it reads
  // it in its own code page, which changes a name in the ANSI one.
  std::map<std::string, std::uint64_t, std::less<>> index_;
  // What was put since the last commit, as libzip reads it at the next one:
  // libzip reads back only what is on disk.
  std::map<std::string, std::unique_ptr<const ZipMember>, std::less<>> pending_;
};

}  // namespace removecb
