// The hidden files a replace writes beside its target, named after the
// process that writes them, so that one a killed process left can be told
// from one a running process still fills.
#pragma once

#include <string>

namespace removecb {

// ".removecb-<process>-<random>.tmp".
std::string TemporaryName(unsigned random);

// Removes from the directory every such file of a process that no longer
// runs: what a replace left when its program was killed before the rename.
// True when it removed any.
bool RemoveStaleTemporaries(int directory);

}  // namespace removecb
