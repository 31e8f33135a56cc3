#include "archive/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <utility>

namespace removecb {

namespace {

// What a ZIP file with no members holds: its end of central directory.
constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};

bool WriteAt(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// The folder and the name in it; the folder is held so that every later
// step works in the folder that was opened, whatever its path comes to name.
struct ArchiveFile {
  int folder = -1;
  int file = -1;       // the archive as last committed: what is read
  int written = -1;    // the new file being written, while a commit runs
  std::string leaf;
  std::string writtenName;
  off_t fileSize = 0;
  time_t fileTime = 0;
  off_t readAt = 0, writeAt = 0, writtenSize = 0;
  // libzip reads and writes a header at a time: both go through a buffer,
  // or a commit costs several system calls a member.
  std::string readBuffer, writeBuffer;
  off_t readBufferAt = 0, writeBufferAt = 0;
  zip_error_t error;

  ArchiveFile() { zip_error_init(&error); }
  ~ArchiveFile() {
    discardWritten();
    if (file >= 0) ::close(file);
    if (folder >= 0) ::close(folder);
    zip_error_fini(&error);
  }
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  zip_int64_t fail(int code) {
    zip_error_set(&error, code, errno);
    return -1;
  }

  void discardWritten() {
    writeBuffer.clear();
    if (written < 0) return;
    ::close(written);
    written = -1;
    ::unlinkat(folder, writtenName.c_str(), 0);
  }

  // A hidden name beside the archive that nothing holds.
  zip_int64_t beginWrite() {
    struct stat was {};
    if (fstat(file, &was) != 0) return fail(ZIP_ER_READ);
    std::random_device random;
    for (int attempt = 0; attempt < 100 && written < 0; ++attempt) {
      writtenName = "." + leaf + "." + std::to_string(random()) + ".new";
      written = ::openat(folder, writtenName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         was.st_mode & 0777);
      if (written < 0 && errno != EEXIST) break;
    }
    if (written < 0) return fail(ZIP_ER_TMPOPEN);
    writeAt = writtenSize = writeBufferAt = 0;
    return 0;
  }

  // The new file is flushed before it takes the archive's name, and the
  // folder after: a crash at any point leaves the old archive or the new.
  // Until all of it is done the old one stays what is read, so that a
  // commit tried again starts from what libzip knows.
  zip_int64_t commitWrite() {
    if (!flushWrites() || fsync(written) != 0) return fail(ZIP_ER_WRITE);
    if (::renameat(folder, writtenName.c_str(), folder, leaf.c_str()) != 0) return fail(ZIP_ER_RENAME);
    if (fsync(folder) != 0) {
      const int cause = errno;
      ::close(written);
      written = -1;
      errno = cause;
      return fail(ZIP_ER_WRITE);
    }
    ::close(file);
    file = std::exchange(written, -1);
    fileSize = writtenSize;
    fileTime = time(nullptr);
    readBuffer.clear();
    return 0;
  }

  bool flushWrites() {
    if (!WriteAt(written, writeBuffer.data(), writeBuffer.size(), writeBufferAt)) return false;
    writeBuffer.clear();
    return true;
  }

  zip_int64_t write(const void* data, zip_uint64_t length) {
    if (writeBufferAt + static_cast<off_t>(writeBuffer.size()) != writeAt || writeBuffer.size() > (1u << 20)) {
      if (!flushWrites()) return fail(ZIP_ER_WRITE);
      writeBufferAt = writeAt;
    }
    writeBuffer.append(static_cast<const char*>(data), length);
    writeAt += static_cast<off_t>(length);
    writtenSize = std::max(writtenSize, writeAt);
    return static_cast<zip_int64_t>(length);
  }

  zip_int64_t stat(void* data, zip_uint64_t length) {
    auto* out = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
    if (out == nullptr) return -1;
    // libzip asks for every member it copies: the answer is kept, not asked.
    zip_stat_init(out);
    out->size = static_cast<zip_uint64_t>(fileSize);
    out->mtime = fileTime;
    out->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(*out);
  }

  zip_int64_t read(void* data, zip_uint64_t length) {
    constexpr std::size_t kChunk = 65536;
    const off_t end = readBufferAt + static_cast<off_t>(readBuffer.size());
    if (readAt < readBufferAt || readAt >= end) {
      if (length >= kChunk) return readDirect(data, length);
      readBuffer.resize(kChunk);
      readBufferAt = readAt;
      const zip_int64_t n = readDirect(readBuffer.data(), kChunk);
      readBuffer.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
      readAt = readBufferAt;
      if (n <= 0) return n;
    }
    const auto offset = static_cast<std::size_t>(readAt - readBufferAt);
    const std::size_t n = std::min<std::size_t>(length, readBuffer.size() - offset);
    std::memcpy(data, readBuffer.data() + offset, n);
    readAt += static_cast<off_t>(n);
    return static_cast<zip_int64_t>(n);
  }

  zip_int64_t readDirect(void* data, zip_uint64_t length) {
    for (;;) {
      const ssize_t n = ::pread(file, data, length, readAt);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(ZIP_ER_READ);
      readAt += n;
      return n;
    }
  }

  zip_int64_t seek(off_t& at, off_t size, void* data, zip_uint64_t length) {
    const zip_int64_t to = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(at),
                                                          static_cast<zip_uint64_t>(size), data, length, &error);
    if (to < 0) return -1;
    at = to;
    return 0;
  }

  zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN:
        readAt = 0;
        return 0;
      case ZIP_SOURCE_READ:
        return read(data, length);
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT:
        return stat(data, length);
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error, data, length);
      case ZIP_SOURCE_SEEK:
        return seek(readAt, fileSize, data, length);
      case ZIP_SOURCE_TELL:
        return readAt;
      case ZIP_SOURCE_BEGIN_WRITE:
        return beginWrite();
      case ZIP_SOURCE_WRITE:
        return write(data, length);
      case ZIP_SOURCE_SEEK_WRITE:
        return seek(writeAt, writtenSize, data, length);
      case ZIP_SOURCE_TELL_WRITE:
        return writeAt;
      case ZIP_SOURCE_COMMIT_WRITE:
        return commitWrite();
      case ZIP_SOURCE_ROLLBACK_WRITE:
        discardWritten();
        return 0;
      case ZIP_SOURCE_REMOVE:
        // Only an archive left with no members is removed: ours never is.
        zip_error_set(&error, ZIP_ER_RDONLY, 0);
        return -1;
      case ZIP_SOURCE_ACCEPT_EMPTY:
        return 0;  // an empty file is no archive
      case ZIP_SOURCE_FREE:
        delete this;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
      default:
        zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  return static_cast<ArchiveFile*>(state)->handle(data, length, command);
}

std::string Describe(const std::filesystem::path& path, const std::string& what) {
  return path.string() + ": " + what;
}

std::string Describe(const std::filesystem::path& path, int cause) {
  return Describe(path, std::strerror(cause));
}

// The folder of path opened, and its last part; null with problem when path
// names no file in a folder.
std::unique_ptr<ArchiveFile> OpenFolder(const std::filesystem::path& path, std::string& problem) {
  const std::string leaf = path.filename().string();
  if (leaf.empty() || leaf == "." || leaf == "..") {
    problem = Describe(path, "not a file name");
    return nullptr;
  }
  auto archive = std::make_unique<ArchiveFile>();
  archive->leaf = leaf;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  archive->folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (archive->folder < 0) {
    problem = Describe(folder, errno);
    return nullptr;
  }
  return archive;
}

zip_source* AsSource(std::unique_ptr<ArchiveFile> archive, const std::filesystem::path& path,
                     std::string& problem) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source* source = zip_source_function_create(Callback, archive.get(), &error);
  if (source == nullptr) {
    problem = Describe(path, zip_error_strerror(&error));
  } else {
    archive.release();  // the source frees it
  }
  zip_error_fini(&error);
  return source;
}

}  // namespace

zip_source* CreateArchiveFile(const std::filesystem::path& path, std::string& problem) {
  auto archive = OpenFolder(path, problem);
  if (!archive) return nullptr;
  archive->file = ::openat(archive->folder, archive->leaf.c_str(),
                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (archive->file < 0) {
    problem = errno == EEXIST ? Describe(path, "already exists") : Describe(path, errno);
    return nullptr;
  }
  archive->fileSize = sizeof kEmptyArchive;
  archive->fileTime = time(nullptr);
  if (!WriteAt(archive->file, kEmptyArchive, sizeof kEmptyArchive, 0) || fsync(archive->file) != 0 ||
      fsync(archive->folder) != 0) {
    problem = Describe(path, errno);
    ::unlinkat(archive->folder, archive->leaf.c_str(), 0);
    return nullptr;
  }
  return AsSource(std::move(archive), path, problem);
}

zip_source* OpenArchiveFile(const std::filesystem::path& path, std::string& problem) {
  auto archive = OpenFolder(path, problem);
  if (!archive) return nullptr;
  archive->file = ::openat(archive->folder, archive->leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (archive->file < 0) {
    problem = errno == ELOOP ? Describe(path, "is a link") : Describe(path, errno);
    return nullptr;
  }
  struct stat st {};
  if (fstat(archive->file, &st) != 0) {
    problem = Describe(path, errno);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    problem = Describe(path, "not a regular file");
    return nullptr;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxArchiveBytes) {
    problem = Describe(path, "too large for an archive of a run");
    return nullptr;
  }
  archive->fileSize = st.st_size;
  archive->fileTime = st.st_mtime;
  return AsSource(std::move(archive), path, problem);
}

}  // namespace removecb
