/*
 * Builds and parses the texts that name program groups. GroupsItem writes one name a line, the
 * form ListsGroup searches; GroupItemLine writes the quoted name and the place that GroupPlace
 * takes out again. DeleteGroupName picks the name out of a command.
 */
#include "platform/progman.h"

#include "common/ansi.h"
#include "common/next_line.h"

namespace removecb {

namespace {

constexpr std::string_view kDeleteGroup = "[DeleteGroup(";
constexpr std::string_view kCommandEnd = ")]";
constexpr std::string_view kLineEnd = "\r\n";

bool IsNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> DeleteGroupName(std::string_view command) {
  // The size test comes first so that the opening and the end cannot overlap. An empty name
  // passes: "[DeleteGroup()]" gives an empty view, not nullopt.
  if (command.size() < kDeleteGroup.size() + kCommandEnd.size() ||
      !AnsiEqualNoCase(command.substr(0, kDeleteGroup.size()), kDeleteGroup) || !command.ends_with(kCommandEnd))
    return std::nullopt;
  std::string_view name = command.substr(kDeleteGroup.size());
  name.remove_suffix(kCommandEnd.size());
  // A parenthesis or bracket inside the name breaks the command's syntax.
  if (name.find_first_of("()[]") != std::string_view::npos) return std::nullopt;
  return name;
}

std::string GroupsItem(const std::vector<std::string>& names) {
  std::string item;
  for (const std::string& name : names) item.append(name).append(kLineEnd);
  return item;
}

bool ListsGroup(std::string_view groupsItem, std::string_view name) {
  while (!groupsItem.empty())
    if (AnsiEqualNoCase(NextLine(groupsItem), name)) return true;
  return false;
}

std::string GroupItemLine(std::string_view name, std::string_view where) {
  return std::string(1, '"').append(name).append("\",").append(where).append(kLineEnd);
}

std::optional<std::string> GroupPlace(std::string_view groupItem) {
  std::string_view line = NextLine(groupItem);
  // Searching from 1 keeps the opening quote from being taken for the closing one.
  const std::size_t nameEnd = line.find("\",", 1);
  if (!line.starts_with('"') || nameEnd == std::string_view::npos) return std::nullopt;
  std::string_view where = line.substr(nameEnd + 2);
  // A path may hold commas itself: only the numbers at the end are cut.
  for (std::size_t comma = where.rfind(','); comma != std::string_view::npos && IsNumber(where.substr(comma + 1));
       comma = where.rfind(','))
    where = where.substr(0, comma);
  if (where.empty()) return std::nullopt;
  return std::string(where);
}

}  // namespace removecb
