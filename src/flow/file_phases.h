// The product's files, PKWARE's files and the PIF files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace removecb {

class Program;
struct RunState;

void RemoveFilePhases(Program& program);

// Whether the answers to the PKWARE questions let the descriptor list and
// the built-in lists run at all.
bool ListsRun(const RunState& run);
// The largest [Files] index the descriptor list reads.
int LargestEntry(const RunState& run);
// The files the phases name: the descriptor's entries first to last (up to
// the first empty one), the PKWARE list with CRAM-BOX.BAT, the product list,
// the PIF files.
std::vector<std::string> DescriptorEntryPaths(Program& program, int first, int last);
std::vector<std::string> PkwareListPaths(const Program& program);
std::vector<std::string> ProductListPaths(const Program& program);
std::vector<std::string> PifPaths(const Program& program);

// A descriptor entry: the full name before the first comma, the expectation
// after it; an entry without a comma is an invalid argument.
Err SplitEntry(std::string_view entry, std::string& path, std::string& expectation);

}  // namespace removecb
