// Injected faults in the DDE client: a failing call returns the rule's error.
#pragma once

#include "wrappers/dde_client_wrapper.h"
#include "wrappers/fault_plan.h"

namespace removecb {

// Asks the shared plan before each forwarded call, so a failing call does not reach the target.
// The plan is held by reference and must outlive this object.
class FaultyDde final : public DdeClientWrapper {
 public:
  FaultyDde(DdeClient& target, FaultPlan& plan) : DdeClientWrapper(target), plan_(plan) {}

  // The topic stands in for the path, so a rule can single out one conversation but not the window
  // that holds it.
  Err setLinkTopic(std::string_view window, std::string_view topic) override {
    if (Err e = plan_.fault("setLinkTopic", topic)) return e;
    return DdeClientWrapper::setLinkTopic(window, topic);
  }
  // Here the window's name is what a rule's path is compared with.
  Err setLinkMode(std::string_view window, int mode) override {
    if (Err e = plan_.fault("setLinkMode", window)) return e;
    return DdeClientWrapper::setLinkMode(window, mode);
  }
  Err setLinkTimeout(std::string_view window, int tenths) override {
    if (Err e = plan_.fault("setLinkTimeout", window)) return e;
    return DdeClientWrapper::setLinkTimeout(window, tenths);
  }
  // A rule's path has to equal the whole command, apart from letter case.
  Err linkExecute(std::string_view window, std::string_view command) override {
    if (Err e = plan_.fault("linkExecute", command)) return e;
    return DdeClientWrapper::linkExecute(window, command);
  }
  // On a fault data keeps what the caller had in it.
  Err linkRequest(std::string_view window, std::string_view item, std::string& data) override {
    if (Err e = plan_.fault("linkRequest", item)) return e;
    return DdeClientWrapper::linkRequest(window, item, data);
  }

 private:
  FaultPlan& plan_;
};

}  // namespace removecb
