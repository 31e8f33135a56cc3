// Text for the person who started the program: standard output when it has
// one (a console, a pipe, a file), else a message box.
#pragma once

#include <string_view>

namespace removecb {

void ShowText(std::string_view text);

}  // namespace removecb
