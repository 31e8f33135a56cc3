// The DDE client of each window on Win32's DDE management library: a
// conversation with the server and topic of the window's link topic.
#pragma once

#include <windows.h>

#include <ddeml.h>

#include <map>
#include <string>

#include "platform/dde.h"

namespace removecb {

class Win32DdeClient final : public DdeClient {
 public:
  Win32DdeClient();
  ~Win32DdeClient() override;
  Win32DdeClient(const Win32DdeClient&) = delete;
  Win32DdeClient& operator=(const Win32DdeClient&) = delete;

  Err setLinkTopic(std::string_view window, std::string_view topic) override;
  // Manual connects to the server, which must answer at once; none
  // disconnects.
  Err setLinkMode(std::string_view window, int mode) override;
  Err setLinkTimeout(std::string_view window, int tenths) override;
  // Waits for the server's acknowledgement as long as the time-out says.
  // Like every modal wait of Windows the wait dispatches the thread's window
  // messages; the window system only queues what the user does then.
  Err linkExecute(std::string_view window, std::string_view command) override;
  // The item as text, waited for as an execute is.
  Err linkRequest(std::string_view window, std::string_view item, std::string& data) override;

 private:
  struct Link {
    std::string topic;
    HCONV conversation = nullptr;
    int timeoutTenths = 50;
  };

  // The open conversation of the window; null when there is none.
  const Link* openLink(std::string_view window) const;
  Err connect(Link& link);
  void disconnect(Link& link);

  DWORD instance_ = 0;
  std::map<std::string, Link, std::less<>> links_;
};

}  // namespace removecb
