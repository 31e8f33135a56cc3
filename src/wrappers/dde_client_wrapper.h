// Forwards every DDE call to another client, so that a decorator overrides
// only the calls it changes.
#pragma once

#include "platform/dde.h"

namespace removecb {

class DdeClientWrapper : public DdeClient {
 public:
  explicit DdeClientWrapper(DdeClient& target) : target_(target) {}
  DdeClient& target() { return target_; }

  Err setLinkTopic(std::string_view window, std::string_view topic) override {
    return target_.setLinkTopic(window, topic);
  }
  Err setLinkMode(std::string_view window, int mode) override { return target_.setLinkMode(window, mode); }
  Err setLinkTimeout(std::string_view window, int tenths) override {
    return target_.setLinkTimeout(window, tenths);
  }
  Err linkExecute(std::string_view window, std::string_view command) override {
    return target_.linkExecute(window, command);
  }
  Err linkRequest(std::string_view window, std::string_view item, std::string& data) override {
    return target_.linkRequest(window, item, data);
  }

 private:
  DdeClient& target_;
};

}  // namespace removecb
