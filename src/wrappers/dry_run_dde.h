// Program Manager in a run that changes nothing. A DeleteGroup command is
// answered as Program Manager would answer it, from the items it shows, and
// is planned instead of sent: the group is gone from the dry run's files and
// the journal has the change. Any other command is refused, never sent.
#pragma once

#include <string>
#include <vector>

#include "platform/journal.h"
#include "wrappers/dde_client_wrapper.h"
#include "wrappers/dry_run_files.h"

namespace removecb {

class DryRunDde final : public DdeClientWrapper {
 public:
  DryRunDde(DdeClient& target, DryRunFiles& files, Journal& journal)
      : DdeClientWrapper(target), files_(files), journal_(journal) {}

  Err linkExecute(std::string_view window, std::string_view command) override;

 private:
  bool deletedHere(std::string_view name) const;

  DryRunFiles& files_;
  Journal& journal_;
  std::vector<std::string> deleted_;  // groups, as the commands named them
};

}  // namespace removecb
