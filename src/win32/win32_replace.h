// Writing a whole file so that it is whole, old or new, whatever happens:
// the new content goes into a hidden file beside it, which is renamed over
// the old one.
#pragma once

#include <string>
#include <string_view>

#include "platform/errors.h"

namespace removecb {

// The new file takes the attributes given (those of the file it replaces);
// without replace, an existing file is not replaced (58), even one that
// appears meanwhile.
Err ReplaceWholeFile(const std::string& path, std::string_view content, unsigned attributes, bool replace);

}  // namespace removecb
