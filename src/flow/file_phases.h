// The product's files, PKWARE's files and the PIF files.
#pragma once

#include <string>
#include <string_view>

#include "platform/errors.h"

namespace removecb {

class Program;

void RemoveFilePhases(Program& program);

// A descriptor entry: the full name before the first comma, the expectation
// after it; an entry without a comma is an invalid argument.
Err SplitEntry(std::string_view entry, std::string& path, std::string& expectation);

}  // namespace removecb
