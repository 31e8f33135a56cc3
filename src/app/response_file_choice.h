// The response-file window system, from the file the command line names.
#pragma once

#include <memory>
#include <string>

#include "platform/window_system.h"

namespace removecb {

// Nothing when the file cannot be read; problem says why.
std::unique_ptr<WindowSystem> AnswersFromFile(const std::string& file, std::string& problem);

}  // namespace removecb
