// Deletes a Program Manager group over DDE.
#pragma once

#include <string_view>

namespace removecb {

class Program;

// Passes every error over; an error pending on return comes from closing
// the conversation.
void DeleteProgmanGroup(Program& program, std::string_view window, std::string_view groupName);

}  // namespace removecb
