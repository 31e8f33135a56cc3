#include "host/host_dde.h"

#include "common/ansi.h"
#include "host/progman_groups.h"

namespace removecb {

namespace {

constexpr std::string_view kProgmanTopic = "PROGMAN|PROGMAN";
constexpr std::string_view kDeleteGroup = "[DeleteGroup(";
constexpr std::string_view kCommandEnd = ")]";

// The group name of "[DeleteGroup(name)]"; none for any other command.
std::optional<std::string_view> DeleteGroupName(std::string_view command) {
  if (command.size() < kDeleteGroup.size() + kCommandEnd.size() ||
      !AnsiEqualNoCase(command.substr(0, kDeleteGroup.size()), kDeleteGroup) || !command.ends_with(kCommandEnd))
    return std::nullopt;
  std::string_view name = command.substr(kDeleteGroup.size());
  name.remove_suffix(kCommandEnd.size());
  // A parenthesis or bracket inside the name breaks the command's syntax.
  if (name.find_first_of("()[]") != std::string_view::npos) return std::nullopt;
  return name;
}

}  // namespace

HostDdeClient::HostDdeClient(const MachineConfig& config, FileSystem& files, Clock& clock, Journal& journal)
    : config_(config), files_(files), clock_(clock), journal_(journal) {}

void HostDdeClient::waitForAnswer(double seconds) {
  if (seconds <= 0) return;
  clock_.idle(seconds);
  journal_.record(PauseEvent(seconds, false, false));
}

Err HostDdeClient::setLinkTopic(std::string_view window, std::string_view topic) {
  links_[std::string(window)].topic = topic;
  return kNoError;
}

Err HostDdeClient::setLinkMode(std::string_view window, int mode) {
  Link& link = links_[std::string(window)];
  if (mode == kLinkNone) {
    link.open = false;
    return kNoError;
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

Err HostDdeClient::linkExecute(std::string_view window, std::string_view command) {
  auto link = links_.find(window);
  if (link == links_.end() || !link->second.open) return kDdeNoResponse;
  auto name = DeleteGroupName(command);
  if (!name) return kDdeWontPerform;
  ProgmanGroups groups(config_, files_);
  const std::string where = groups.find(*name);
  if (where.empty()) return kDdeWontPerform;
  const double timeout = link->second.timeoutTenths / 10.0;
  if (config_.progmanAckDelay > timeout) {
    waitForAnswer(timeout);
    return kDdeTimeout;
  }
  waitForAnswer(config_.progmanAckDelay);
  if (!groups.remove(where)) return kDdeWontPerform;
  journal_.record(Event{"change", {}}.add("op", std::string("group-delete")).add("path", where));
  return kNoError;
}

}  // namespace removecb
