/*
 * Builds the journal events for the run's notes, starting each from its kind and chaining the text
 * fields on.
 */
#include "platform/run_notes.h"

namespace removecb {

std::string_view KeptReasonName(KeptReason reason) {
  // Without a default label a compiler can warn of a reason that has no name here; a value outside
  // the enum ends at "unknown".
  switch (reason) {
    case KeptReason::Answer: return "answer";
    case KeptReason::Differs: return "differs";
    case KeptReason::Unreadable: return "unreadable";
    case KeptReason::InUse: return "in-use";
    case KeptReason::ReadOnly: return "read-only";
    case KeptReason::DeleteFailed: return "delete-failed";
    case KeptReason::NotFound: return "not-found";
    case KeptReason::FilesLeft: return "files-left";
    case KeptReason::RemovalFailed: return "removal-failed";
    case KeptReason::NotReached: return "not-reached";
    case KeptReason::NotAShortcut: return "not-a-shortcut";
  }
  return "unknown";
}

// The detail field is added even when it is empty, so a note of this kind has the same three
// fields whatever the reason.
Event KeptNote(std::string_view path, KeptReason reason, std::string detail) {
  return Note(std::string(notes::kKept))
      .add("path", std::string(path))
      .add("reason", std::string(KeptReasonName(reason)))
      .add("detail", std::move(detail));
}

Event TextNote(std::string_view kind, std::string_view field, std::string_view value) {
  return Note(std::string(kind)).add(std::string(field), std::string(value));
}

}  // namespace removecb
