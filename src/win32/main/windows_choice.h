// Which window system the Windows build's command line asks for.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/window_system.h"

namespace removecb {

// The response file's when one is named, else the program's real windows;
// nothing, with the problem, when they cannot be had.
std::unique_ptr<WindowSystem> ChooseWindows(const Options& options, std::string& problem);

}  // namespace removecb
