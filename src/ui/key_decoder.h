// Bytes typed at a terminal, as the virtual-key events of the keyboard.
#pragma once

#include <string_view>
#include <vector>

#include "platform/forms.h"

namespace removecb {

// Appends the keys of the complete sequences at the start of bytes and
// returns how many bytes they took. An escape sequence cut off at the end is
// left for more bytes, unless final: then a lone Escape is the Escape key.
size_t DecodeKeys(std::string_view bytes, bool final, std::vector<KeyEvent>& keys);

}  // namespace removecb
