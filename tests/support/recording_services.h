// A platform whose services write down every call before they pass it on to
// another platform's: the kernel, the files, the registration database and
// the DDE client and the run record, each call as "name argument ...".
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "wrappers/dde_client_wrapper.h"
#include "wrappers/file_system_wrapper.h"
#include "wrappers/kernel_wrapper.h"
#include "wrappers/registry_wrapper.h"
#include "wrappers/run_record_wrapper.h"

namespace removecb::testing {

using CallLog = std::vector<std::string>;

// Logs the names a caller asked for but not fallbacks, sizes or results. The entry is written
// before the call, so a call that then fails still stands in the log.
class RecordingKernel final : public KernelWrapper {
 public:
  RecordingKernel(Kernel& target, CallLog& log) : KernelWrapper(target), log_(log) {}
  unsigned windowsDirectory(std::string& buffer, unsigned size) override {
    log_.push_back("windowsDirectory");
    // The qualified name picks the base class's version, which passes the call on; an unqualified
    // call would come back to this override without end.
    return KernelWrapper::windowsDirectory(buffer, size);
  }
  std::uint32_t versionWord() override {
    log_.push_back("versionWord");
    return KernelWrapper::versionWord();
  }
  int profileString(std::string_view section, std::string_view key, std::string_view fallback,
                    std::string& buffer, int size) override {
    // Section and key are joined by single spaces without quoting, so a name that itself holds a
    // space cannot be told from two arguments.
    log_.push_back("profileString " + std::string(section) + " " + std::string(key));
    return KernelWrapper::profileString(section, key, fallback, buffer, size);
  }
  int privateProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                           std::string& buffer, int size, std::string_view file) override {
    log_.push_back("privateProfileString " + std::string(section) + " " + std::string(key) + " " + std::string(file));
    return KernelWrapper::privateProfileString(section, key, fallback, buffer, size, file);
  }
  unsigned tempFileName(char drive, std::string_view prefix, unsigned unique, std::string& buffer) override {
    // The drive is left out: prefix "ab" with unique 0 is logged as "tempFileName ab 0" whatever
    // the drive.
    log_.push_back("tempFileName " + std::string(prefix) + " " + std::to_string(unique));
    return KernelWrapper::tempFileName(drive, prefix, unique, buffer);
  }

 private:
  // A reference, so recorders given the same log write into one list and the order of calls across
  // services can be compared. The log must outlive the recorder.
  CallLog& log_;
};

// Logs paths and handles; masks, attribute values, file contents and error codes are left out, so
// a test that depends on those must check them elsewhere.
class RecordingFiles final : public FileSystemWrapper {
 public:
  RecordingFiles(FileSystem& target, CallLog& log) : FileSystemWrapper(target), log_(log) {}
  Err find(std::string_view pattern, unsigned mask, std::string& name) override {
    // The comma operator finishes note before the wrapped call starts and returns the value of
    // that call. Swapping the two sides would return nothing usable and log after the effect.
    return note("find", pattern), FileSystemWrapper::find(pattern, mask, name);
  }
  Err list(std::string_view directory, unsigned mask, std::vector<std::string>& names) override {
    return note("list", directory), FileSystemWrapper::list(directory, mask, names);
  }
  bool listsBefore(std::string_view a, std::string_view b) override {
    // Both names are logged in the order they were compared, so a sort that calls this leaves one
    // line for each comparison.
    return note("listsBefore", a, b), FileSystemWrapper::listsBefore(a, b);
  }
  Err attributes(std::string_view path, unsigned& attributes) override {
    return note("attributes", path), FileSystemWrapper::attributes(path, attributes);
  }
  Err setAttributes(std::string_view path, unsigned attributes) override {
    // Two calls that set different attributes on the same path leave identical lines.
    return note("setAttributes", path), FileSystemWrapper::setAttributes(path, attributes);
  }
  Err remove(std::string_view path) override { return note("remove", path), FileSystemWrapper::remove(path); }
  Err removeDirectory(std::string_view path) override {
    return note("removeDirectory", path), FileSystemWrapper::removeDirectory(path);
  }
  Err openForReading(std::string_view path, FileHandle& handle) override {
    return note("openForReading", path), FileSystemWrapper::openForReading(path, handle);
  }
  Err close(FileHandle handle) override {
    // The handle's number is logged, not the path it was opened with; a close is matched to its
    // openForReading by the handle returned there, which the log does not show.
    return note("close", std::to_string(handle)), FileSystemWrapper::close(handle);
  }
  void closeAll() override {
    // The empty path still gets its separator, so the line is "closeAll " with a space at the end,
    // and an expected log has to include it.
    note("closeAll", "");
    FileSystemWrapper::closeAll();
  }
  Err length(std::string_view path, std::uint64_t& bytes) override {
    return note("length", path), FileSystemWrapper::length(path, bytes);
  }
  Err modified(std::string_view path, FileTime& time) override {
    return note("modified", path), FileSystemWrapper::modified(path, time);
  }
  Err readAll(std::string_view path, std::string& content) override {
    return note("readAll", path), FileSystemWrapper::readAll(path, content);
  }
  Err writeAll(std::string_view path, std::string_view content) override {
    // The content is not logged, which keeps lines short and free of line breaks from file text.
    return note("writeAll", path), FileSystemWrapper::writeAll(path, content);
  }
  Err copy(std::string_view from, std::string_view to) override {
    return note("copy", from, to), FileSystemWrapper::copy(from, to);
  }

 private:
  // The second argument is for calls on two paths. When it is empty no separator is added: copy of
  // "A" to "B" gives "copy A B", while remove of "A" gives "remove A".
  void note(const char* call, std::string_view path, std::string_view other = {}) {
    std::string line = std::string(call) + " " + std::string(path);
    if (!other.empty()) line += " " + std::string(other);
    log_.push_back(std::move(line));
  }
  CallLog& log_;
};

// Keys appear as numbers, so a key opened by openKey shows up in later lines under the number that
// the target returned for it.
class RecordingRegistry final : public RegistryWrapper {
 public:
  RecordingRegistry(Registry& target, CallLog& log) : RegistryWrapper(target), log_(log) {}
  long openKey(RegKey key, std::string_view subKey, RegKey& result) override {
    return note("openKey", key, subKey), RegistryWrapper::openKey(key, subKey, result);
  }
  long queryValue(RegKey key, std::string_view subKey, std::string& value, long& length) override {
    return note("queryValue", key, subKey), RegistryWrapper::queryValue(key, subKey, value, length);
  }
  long setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                std::uint32_t length) override {
    // Neither type, data nor length is logged; the line shows which key was set but not to what.
    return note("setValue", key, subKey), RegistryWrapper::setValue(key, subKey, type, data, length);
  }
  // The empty subkey leaves a space at the end: closing key 7 logs "closeKey 7 ".
  long closeKey(RegKey key) override { return note("closeKey", key, ""), RegistryWrapper::closeKey(key); }
  long deleteKey(RegKey key, std::string_view subKey) override {
    return note("deleteKey", key, subKey), RegistryWrapper::deleteKey(key, subKey);
  }

 private:
  // The key's number comes before the subkey: deleting "abc" under key 7 logs "deleteKey 7 abc".
  void note(const char* call, RegKey key, std::string_view subKey) {
    log_.push_back(std::string(call) + " " + std::to_string(key) + " " + std::string(subKey));
  }
  CallLog& log_;
};

// Logs the window and what was sent or asked for. Numbers are turned into text first, so a mode of
// 2 on window "W" reads "setLinkMode W 2".
class RecordingDde final : public DdeClientWrapper {
 public:
  RecordingDde(DdeClient& target, CallLog& log) : DdeClientWrapper(target), log_(log) {}
  Err setLinkTopic(std::string_view window, std::string_view topic) override {
    return note("setLinkTopic", window, topic), DdeClientWrapper::setLinkTopic(window, topic);
  }
  Err setLinkMode(std::string_view window, int mode) override {
    return note("setLinkMode", window, std::to_string(mode)), DdeClientWrapper::setLinkMode(window, mode);
  }
  Err setLinkTimeout(std::string_view window, int tenths) override {
    return note("setLinkTimeout", window, std::to_string(tenths)), DdeClientWrapper::setLinkTimeout(window, tenths);
  }
  Err linkExecute(std::string_view window, std::string_view command) override {
    return note("linkExecute", window, command), DdeClientWrapper::linkExecute(window, command);
  }
  Err linkRequest(std::string_view window, std::string_view item, std::string& data) override {
    // The item is logged before the request goes out; the reply in data is not.
    return note("linkRequest", window, item), DdeClientWrapper::linkRequest(window, item, data);
  }

 private:
  void note(const char* call, std::string_view window, std::string_view what) {
    log_.push_back(std::string(call) + " " + std::string(window) + " " + std::string(what));
  }
  CallLog& log_;
};

// These calls have no path or key to show, so the names alone are logged. They end in "Record" to
// stand apart from the file calls in a shared log.
class RecordingRecord final : public RunRecordWrapper {
 public:
  RecordingRecord(RunRecordStore& target, CallLog& log) : RunRecordWrapper(target), log_(log) {}
  Err read(std::string& text) override { return log_.push_back("readRecord"), RunRecordWrapper::read(text); }
  Err write(std::string_view text) override { return log_.push_back("writeRecord"), RunRecordWrapper::write(text); }
  Err erase() override { return log_.push_back("eraseRecord"), RunRecordWrapper::erase(); }

 private:
  CallLog& log_;
};

// Another platform's services, each recorded; the version library, the
// windows and the clock pass through, as they cannot change the machine.
class RecordingServices {
 public:
  // The recorders wrap the services of target and share one log, so their lines interleave in call
  // order. The services behind target and the log must stay alive as long as this object.
  RecordingServices(const RawServices& target, CallLog& log)
      : target_(target), kernel_(target.kernel, log), files_(target.files, log), registry_(target.registry, log),
        dde_(target.dde, log), record_(target.record, log) {}
  // The recorded services are this object's own members, so the object must outlive a platform
  // built on what is returned here.
  RawServices raw() {
    return RawServices{kernel_, target_.version, files_, registry_, dde_, target_.windows, target_.clock, record_};
  }

 private:
  RawServices target_;
  RecordingKernel kernel_;
  RecordingFiles files_;
  RecordingRegistry registry_;
  RecordingDde dde_;
  RecordingRecord record_;
};

}  // namespace removecb::testing
