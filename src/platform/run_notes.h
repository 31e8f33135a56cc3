// The notes the program takes of its run where it decides something that a
// person reading the log or the summary wants to know: what of the product
// stays and why, what it changed beyond single files, and how the run went.
#pragma once

#include <string>
#include <string_view>

#include "platform/journal.h"

namespace removecb {

// The kinds of the notes, for those who read them.
namespace notes {
inline constexpr std::string_view kKept = "kept";              // path, reason, detail
inline constexpr std::string_view kRunBegan = "run-began";     // the user said Yes
inline constexpr std::string_view kRemovalBegan = "removal-began";  // the final confirmation was given
inline constexpr std::string_view kWindows = "windows";        // version: as start-up found it
inline constexpr std::string_view kTempFile = "temp-file";     // path: the program's own
inline constexpr std::string_view kProfileText = "profile-text";  // path, text: taken out
inline constexpr std::string_view kBackup = "backup";          // path: the WIN.INI backup made
inline constexpr std::string_view kGroup = "group";            // name: the group deleted
inline constexpr std::string_view kCancel = "cancel";          // by: "button" or a signal's name
inline constexpr std::string_view kRefusal = "refusal";        // reason: why start-up refused
}  // namespace notes

enum class KeptReason {
  Answer,         // the user's answer left it
  Differs,        // its size or date is not that of the installed file
  Unreadable,     // its size, date or listing could not be read
  InUse,          // it could not be opened: another program holds it
  ReadOnly,       // its attributes could not be cleared, so it stayed
  DeleteFailed,   // its deletion failed
  NotFound,       // the search for it failed
  FilesLeft,      // a directory that still holds files
  RemovalFailed,  // a directory whose removal failed
  NotReached,     // the run ended before it
  NotAShortcut,   // a file in a program group's folder that is none of its items: the user's
};

// The reason's name in the log and the transcript: "answer", "differs", ...
std::string_view KeptReasonName(KeptReason reason);

// A file, or a directory (its path ending in "\"), of the product that stays;
// the detail says what was found ("size 742 bytes, 741 expected").
Event KeptNote(std::string_view path, KeptReason reason, std::string detail = {});

// A note of one kind with one text field.
Event TextNote(std::string_view kind, std::string_view field, std::string_view value);

}  // namespace removecb
