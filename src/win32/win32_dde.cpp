/*
 * Gives each window, known by name, its own DDE link. Setting the topic or time-out only stores
 * it; setting the mode to manual splits the topic and opens the conversation, which executes and
 * requests then use. All conversations share one DDEML instance. If that instance could not be
 * had, it stays 0 and each attempt to connect answers kDdeNoResponse.
 */
#include "win32/win32_dde.h"

namespace removecb {

namespace {

// A client only: nothing is served, and no notification is wanted.
HDDEDATA CALLBACK Ignore(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// DdeGetLastError also resets the instance's error, so it is asked once, right after the failed
// transaction.
Err TransactionError(DWORD instance) {
  switch (DdeGetLastError(instance)) {
    case DMLERR_EXECACKTIMEOUT:
    case DMLERR_DATAACKTIMEOUT:
      return kDdeTimeout;
    case DMLERR_NO_CONV_ESTABLISHED: return kDdeNoResponse;
    default: return kDdeWontPerform;  // refused (not processed), busy, or the server went
  }
}

// A time-out of nothing still lets the server answer within a millisecond.
DWORD TimeoutOf(int tenths) { return tenths > 0 ? static_cast<DWORD>(tenths) * 100 : 1; }

// Owns one DDEML string for a scope. Copying is deleted because two owners would free the same
// handle twice.
class StringHandle {
 public:
  StringHandle(DWORD instance, const std::string& text)
      : instance_(instance), handle_(DdeCreateStringHandleA(instance, text.c_str(), CP_WINANSI)) {}
  ~StringHandle() {
    if (handle_ != nullptr) DdeFreeStringHandle(instance_, handle_);
  }
  StringHandle(const StringHandle&) = delete;
  StringHandle& operator=(const StringHandle&) = delete;
  HSZ get() const { return handle_; }

 private:
  DWORD instance_;
  HSZ handle_;
};

}  // namespace

Win32DdeClient::Win32DdeClient() {
  if (DdeInitializeA(&instance_, Ignore, APPCMD_CLIENTONLY | CBF_SKIP_ALLNOTIFICATIONS, 0) != DMLERR_NO_ERROR)
    instance_ = 0;
}

Win32DdeClient::~Win32DdeClient() {
  // Conversations belong to the instance, so they are closed before it is given up.
  for (auto& [window, link] : links_) disconnect(link);
  if (instance_ != 0) DdeUninitialize(instance_);
}

// Read only when connect() next opens a conversation; one that is already open goes on with its
// old topic.
Err Win32DdeClient::setLinkTopic(std::string_view window, std::string_view topic) {
  links_[std::string(window)].topic = topic;
  return kNoError;
}

Err Win32DdeClient::connect(Link& link) {
  // Setting manual mode twice keeps the open conversation.
  if (link.conversation != nullptr) return kNoError;
  // "PROGMAN|Group" has its bar at 7 and gives the service "PROGMAN" and the topic "Group";
  // "PROGMAN|" and "|Group" are refused.
  const std::size_t bar = link.topic.find('|');
  // Both names are needed: an empty one would reach any server or topic.
  if (instance_ == 0 || bar == std::string::npos || bar == 0 || bar + 1 == link.topic.size())
    return kDdeNoResponse;
  StringHandle service(instance_, link.topic.substr(0, bar));
  StringHandle topic(instance_, link.topic.substr(bar + 1));
  if (service.get() == nullptr || topic.get() == nullptr) return kDdeNoResponse;
  link.conversation = DdeConnect(instance_, service.get(), topic.get(), nullptr);
  return link.conversation == nullptr ? kDdeNoResponse : kNoError;
}

void Win32DdeClient::disconnect(Link& link) {
  if (link.conversation != nullptr) DdeDisconnect(link.conversation);
  link.conversation = nullptr;
}

Err Win32DdeClient::setLinkMode(std::string_view window, int mode) {
  Link& link = links_[std::string(window)];
  if (mode == kLinkNone) {
    disconnect(link);
    return kNoError;
  }
  // Modes other than none and manual are not supported.
  if (mode != kLinkManual) return kIllegalFunctionCall;
  return connect(link);
}

// In tenths of a second: the default of 50 waits 5000 milliseconds.
Err Win32DdeClient::setLinkTimeout(std::string_view window, int tenths) {
  links_[std::string(window)].timeoutTenths = tenths;
  return kNoError;
}

// Looks up without inserting, so asking about an unknown window leaves no link behind.
const Win32DdeClient::Link* Win32DdeClient::openLink(std::string_view window) const {
  auto found = links_.find(window);
  return found == links_.end() || found->second.conversation == nullptr ? nullptr : &found->second;
}

Err Win32DdeClient::linkExecute(std::string_view window, std::string_view command) {
  const Link* link = openLink(window);
  if (link == nullptr) return kDdeNoResponse;
  // Stops at the first null, as a C string would. The size sent counts the terminator: "[a]" goes
  // out as 4 bytes.
  std::string text(command.substr(0, command.find('\0')));
  HDDEDATA result =
      DdeClientTransaction(reinterpret_cast<LPBYTE>(text.data()), static_cast<DWORD>(text.size() + 1),
                           link->conversation, nullptr, 0, XTYP_EXECUTE, TimeoutOf(link->timeoutTenths), nullptr);
  // For an execute a result that is not null only means success; it is no data handle and must not
  // be freed.
  if (result == nullptr) return TransactionError(instance_);
  return kNoError;
}

Err Win32DdeClient::linkRequest(std::string_view window, std::string_view item, std::string& data) {
  data.clear();
  const Link* link = openLink(window);
  if (link == nullptr) return kDdeNoResponse;
  StringHandle name(instance_, std::string(item.substr(0, item.find('\0'))));
  if (name.get() == nullptr) return kDdeWontPerform;
  HDDEDATA result = DdeClientTransaction(nullptr, 0, link->conversation, name.get(), CF_TEXT, XTYP_REQUEST,
                                         TimeoutOf(link->timeoutTenths), nullptr);
  if (result == nullptr) return TransactionError(instance_);
  DWORD size = 0;
  if (const LPBYTE bytes = DdeAccessData(result, &size); bytes != nullptr) {
    data.assign(reinterpret_cast<const char*>(bytes), size);
    // The block may be longer than its text, so the string ends at the first null, or takes every
    // byte when there is none.
    data.resize(data.find('\0') == std::string::npos ? data.size() : data.find('\0'));
    DdeUnaccessData(result);
  }
  // The data of a synchronous request belongs to the client, which has to free it once access has
  // ended.
  DdeFreeDataHandle(result);
  return kNoError;
}

}  // namespace removecb
