// Reports each DDE command sent and how the server answered it.
#pragma once

#include "platform/journal.h"
#include "wrappers/dde_client_wrapper.h"

namespace removecb {

class ObservedDde final : public DdeClientWrapper {
 public:
  ObservedDde(DdeClient& target, Journal& journal) : DdeClientWrapper(target), journal_(journal) {}

  Err linkExecute(std::string_view window, std::string_view command) override;

 private:
  Journal& journal_;
};

}  // namespace removecb
