// The notes the program takes of its run where it decides something that a
// person reading the log wants to know: what of the product stays, and why.
#pragma once

#include <string>
#include <string_view>

#include "platform/journal.h"

namespace removecb {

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
};

// The reason's name in the log and the transcript: "answer", "differs", ...
std::string_view KeptReasonName(KeptReason reason);

// A file, or a directory (its path ending in "\"), of the product that stays;
// the detail says what was found ("size 742 bytes, 741 expected").
Event KeptNote(std::string_view path, KeptReason reason, std::string detail = {});

}  // namespace removecb
