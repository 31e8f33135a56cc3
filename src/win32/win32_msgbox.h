// The program's message boxes: MessageBoxA with the program's style, modal
// to the program.
#pragma once

#include <string_view>

namespace removecb {

// The answer (IDOK ... IDNO). A box that cannot be shown gave no answer the
// program could act on: that ends the program (std::runtime_error).
int ShowMessageBox(std::string_view text, int style, std::string_view title);

}  // namespace removecb
