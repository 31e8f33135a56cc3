// Views of a run that the tests of the questions and the removal phases
// compare: the phases as the progress window showed them, the messages and
// statuses in one order, and what went from the machine.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/scenario.h"

namespace removecb::testing {

// Each status that is not a file's, followed by the number of files shown
// under it ("Removing: |Pkware Files 18"), up to the WIN.INI backup.
std::vector<std::string> PhaseSummary(const RunResult& r);

// Message boxes ("box style|text") and statuses ("status action|object") in
// the order they came.
std::vector<std::string> MessagesAndStatuses(const RunResult& r);

// The paths of the machine, relative to its directory as TreeOf gives them.
std::string TreePath(const Scenario& s, std::string_view windowsPath);
// What was in before and is not in after.
std::set<std::string> Removed(const std::vector<std::string>& before, const std::vector<std::string>& after);

// The PKWARE question about a directory, as a message "3|...".
std::string PkwareQuestion(std::string_view shownDirectory);

}  // namespace removecb::testing
