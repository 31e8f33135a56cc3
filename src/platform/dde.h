// The DDE client that a window carries: topic, link mode, time-out, execute
// and request.
#pragma once

#include <string>
#include <string_view>

#include "platform/errors.h"

namespace removecb {

inline constexpr int kLinkNone = 0;
inline constexpr int kLinkManual = 2;

class DdeClient {
 public:
  virtual ~DdeClient() = default;
  // "SERVICE|TOPIC".
  virtual Err setLinkTopic(std::string_view window, std::string_view topic) = 0;
  // Manual opens the conversation, none closes it. Closing fails when the
  // server took a command of the conversation but could not carry it out to
  // the end (a change it could not save).
  virtual Err setLinkMode(std::string_view window, int mode) = 0;
  // Tenths of a second to wait for the server's answer.
  virtual Err setLinkTimeout(std::string_view window, int tenths) = 0;
  // Returns when the server acknowledges; fails when it refuses, does not
  // answer in time, or no conversation is open.
  virtual Err linkExecute(std::string_view window, std::string_view command) = 0;
  // Reads an item of the server's topic into data, changing nothing; fails as
  // an execute does, or when the server has no such item.
  virtual Err linkRequest(std::string_view window, std::string_view item, std::string& data) = 0;
};

}  // namespace removecb
