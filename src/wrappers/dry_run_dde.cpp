#include "wrappers/dry_run_dde.h"

#include <algorithm>

#include "common/ansi.h"
#include "platform/progman.h"

namespace removecb {

bool DryRunDde::deletedHere(std::string_view name) const {
  return std::any_of(deleted_.begin(), deleted_.end(),
                     [&](const std::string& gone) { return AnsiEqualNoCase(gone, name); });
}

Err DryRunDde::linkExecute(std::string_view window, std::string_view command) {
  // No conversation, or no answer in time, shows in the requests as it would
  // in the command: Program Manager reads out a group as long as it takes to
  // delete it.
  std::string groups, group;
  if (Err e = target().linkRequest(window, kGroupsItem, groups)) return e;
  const auto name = DeleteGroupName(command);
  if (!name || !ListsGroup(groups, *name) || deletedHere(*name)) return kDdeWontPerform;
  if (Err e = target().linkRequest(window, *name, group)) return e;
  const auto where = GroupPlace(group);
  if (!where || files_.removeWithContents(*where)) return kDdeWontPerform;
  deleted_.emplace_back(*name);
  journal_.record(Event{"change", {}}.add("op", std::string("group-delete")).add("path", *where));
  return kNoError;
}

}  // namespace removecb
