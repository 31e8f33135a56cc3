/*
 * Gives each outcome its fixed name.
 */
#include "platform/outcome.h"

namespace removecb {

std::string_view OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Completed: return "completed";
    case Outcome::CompletedDirsLeft: return "completed-dirs-left";
    case Outcome::Usage: return "usage";
    case Outcome::Refused: return "refused";
    case Outcome::Declined: return "declined";
    case Outcome::Cancelled: return "cancelled";
    case Outcome::Failed: return "failed";
    case Outcome::Script: return "script";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn of
  // a missing one.
  return "failed";
}

}  // namespace removecb
