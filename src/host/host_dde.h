// Program Manager of the machine, over the DDE client of each window: the
// groups are Start Menu folders from Version 3.95 on and in a Wine prefix,
// and otherwise the .GRP files that PROGMAN.INI lists.
#pragma once

#include <map>
#include <string>

#include "host/machine_config.h"
#include "platform/clock.h"
#include "platform/dde.h"
#include "platform/file_system.h"
#include "platform/journal.h"

namespace removecb {

// A group that Program Manager finds keeps it busy for the machine's
// acknowledgement delay, whether it deletes the group or reads out its item;
// what it refuses, and the Groups item, it answers at once. A group's item
// holds only its first line: nothing here reads the lines of its programs.
class HostDdeClient final : public DdeClient {
 public:
  HostDdeClient(const MachineConfig& config, FileSystem& files, Clock& clock, Journal& journal);

  Err setLinkTopic(std::string_view window, std::string_view topic) override;
  Err setLinkMode(std::string_view window, int mode) override;
  Err setLinkTimeout(std::string_view window, int tenths) override;
  Err linkExecute(std::string_view window, std::string_view command) override;
  Err linkRequest(std::string_view window, std::string_view item, std::string& data) override;

 private:
  struct Link {
    std::string topic;
    bool open = false;
    int timeoutTenths = 50;
    // A command that Program Manager took but could not carry out to the
    // end (a file it could not save): closing the conversation reports it.
    Err unsaved;
  };

  // The window's conversation; null when none is open.
  const Link* openLink(std::string_view window) const;
  // Program Manager's answer comes after its delay, unless the time-out ends first.
  Err awaitProgman(const Link& link);

  const MachineConfig& config_;
  FileSystem& files_;
  Clock& clock_;
  Journal& journal_;
  std::map<std::string, Link, std::less<>> links_;
};

}  // namespace removecb
