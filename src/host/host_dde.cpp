/*
 * Plays Program Manager's side of each window's DDE conversation from the machine's configuration
 * and files. Topic, time-out and open state are kept by window name; a link opens only after its
 * topic has been set to Program Manager's, and linkExecute and linkRequest refuse a window without
 * an open link. The error of a deletion that fails is held back in the link until the link is
 * closed.
 */
#include "host/host_dde.h"

#include <utility>

#include "common/ansi.h"
#include "host/progman_groups.h"
#include "platform/progman.h"
#include "platform/run_notes.h"

namespace removecb {

HostDdeClient::HostDdeClient(const MachineConfig& config, FileSystem& files, Clock& clock, Journal& journal)
    : config_(config), files_(files), clock_(clock), journal_(journal) {}

Err HostDdeClient::setLinkTopic(std::string_view window, std::string_view topic) {
  links_[std::string(window)].topic = topic;
  return kNoError;
}

Err HostDdeClient::setLinkMode(std::string_view window, int mode) {
  Link& link = links_[std::string(window)];
  if (mode == kLinkNone) {
    link.open = false;
    // Handing the error over also clears it, so a second close returns kNoError. Opening the link
    // again does not clear it.
    return std::exchange(link.unsaved, kNoError);
  }
  if (mode != kLinkManual) return kIllegalFunctionCall;
  if (!config_.progmanRunning || !AnsiEqualNoCase(link.topic, kProgmanTopic)) return kDdeNoResponse;
  link.open = true;
  return kNoError;
}

Err HostDdeClient::setLinkTimeout(std::string_view window, int tenths) {
  links_[std::string(window)].timeoutTenths = tenths;
  return kNoError;
}

const HostDdeClient::Link* HostDdeClient::openLink(std::string_view window) const {
  auto link = links_.find(window);
  return link != links_.end() && link->second.open ? &link->second : nullptr;
}

Err HostDdeClient::awaitProgman(const Link& link) {
  // The default of 50 tenths becomes 5.0: a delay of 6 idles for 5 and times out, while a delay of
  // exactly 5 is still answered.
  const double timeout = link.timeoutTenths / 10.0;
  if (config_.progmanAckDelay > timeout) {
    clock_.idle(timeout);
    return kDdeTimeout;
  }
  clock_.idle(config_.progmanAckDelay);
  return kNoError;
}

Err HostDdeClient::linkExecute(std::string_view window, std::string_view command) {
  const Link* link = openLink(window);
  if (!link) return kDdeNoResponse;
  auto name = DeleteGroupName(command);
  if (!name) return kDdeWontPerform;
  ProgmanGroups groups(config_, files_);
  const std::string where = groups.find(*name);
  if (where.empty()) return kDdeWontPerform;
  // The wait comes before the deletion, so a time-out leaves the group as it was.
  if (Err e = awaitProgman(*link)) return e;
  std::vector<ProgmanGroups::Kept> kept;
  if (Err e = groups.remove(where, kept)) {
    // The command itself is only refused; the cause waits for setLinkMode. openLink gives a const
    // link, hence the second look-up.
    links_.find(window)->second.unsaved = e;
    return kDdeWontPerform;
  }
  journal_.record(Event{"change", {}}.add("op", std::string("group-delete")).add("path", where));
  for (const auto& [path, reason] : kept) journal_.record(KeptNote(path, reason));
  return kNoError;
}

Err HostDdeClient::linkRequest(std::string_view window, std::string_view item, std::string& data) {
  data.clear();
  const Link* link = openLink(window);
  if (!link) return kDdeNoResponse;
  ProgmanGroups groups(config_, files_);
  if (AnsiEqualNoCase(item, kGroupsItem)) {
    data = GroupsItem(groups.names());
    return kNoError;
  }
  const std::string where = groups.find(item);
  if (where.empty()) return kDdeWontPerform;
  if (Err e = awaitProgman(*link)) return e;
  data = GroupItemLine(item, where);
  return kNoError;
}

}  // namespace removecb
