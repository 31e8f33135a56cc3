// A window drawn as lines of text: its frame and title, its labels where
// they stand, its buttons as "[ (Y)es ]" with the access key in brackets and
// the focused one marked "[>(Y)es<]". Texts stay in the ANSI code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms.h"

namespace removecb {

std::vector<std::string> DrawWindow(const Form& form);
// The drawn line where a control's first row stands.
int ControlLine(const Form& form, int controlIndex);
// A button's text without "&", its access key in brackets: "(Y)es".
std::string ButtonLabel(std::string_view text);

}  // namespace removecb
