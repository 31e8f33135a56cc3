// Program Manager of the machine, over the DDE client of each window: the
// groups are Start Menu folders from Version 3.95 on, and below it the .GRP
// files that PROGMAN.INI lists.
#pragma once

#include <map>
#include <string>

#include "host/machine_config.h"
#include "platform/clock.h"
#include "platform/dde.h"
#include "platform/file_system.h"
#include "platform/journal.h"

namespace removecb {

class HostDdeClient final : public DdeClient {
 public:
  HostDdeClient(const MachineConfig& config, FileSystem& files, Clock& clock, Journal& journal);

  Err setLinkTopic(std::string_view window, std::string_view topic) override;
  Err setLinkMode(std::string_view window, int mode) override;
  Err setLinkTimeout(std::string_view window, int tenths) override;
  Err linkExecute(std::string_view window, std::string_view command) override;

 private:
  struct Link {
    std::string topic;
    bool open = false;
    int timeoutTenths = 50;
  };

  // The caller of a command waits for Program Manager's answer: a pause of
  // the transcript.
  void waitForAnswer(double seconds);

  const MachineConfig& config_;
  FileSystem& files_;
  Clock& clock_;
  Journal& journal_;
  std::map<std::string, Link, std::less<>> links_;
};

}  // namespace removecb
