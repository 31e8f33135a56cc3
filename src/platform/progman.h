// Program Manager's DDE interface, which every platform's Program Manager
// offers: its topic, the DeleteGroup command, and the items a request reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace removecb {

inline constexpr std::string_view kProgmanTopic = "PROGMAN|PROGMAN";
// The item that names every group; a group's own item is its name.
inline constexpr std::string_view kGroupsItem = "Groups";

// The group name of "[DeleteGroup(name)]"; none for any other command.
std::optional<std::string_view> DeleteGroupName(std::string_view command);

// The Groups item: one name a line, each line ended by CR LF.
std::string GroupsItem(const std::vector<std::string>& names);
// Whether the Groups item names the group; letter case does not count.
bool ListsGroup(std::string_view groupsItem, std::string_view name);

// The first line of a group's item: its name in quotes and where it is kept
// (its folder or its group file), ended by CR LF.
std::string GroupItemLine(std::string_view name, std::string_view where);
// Where a group is kept, from the first line of its item. Program Manager
// follows it with numbers (the count of items, ...), which are left out;
// none when the line is not of that form.
std::optional<std::string> GroupPlace(std::string_view groupItem);

}  // namespace removecb
