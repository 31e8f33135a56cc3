// Which window system the command line asks for.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/window_system.h"

namespace removecb {

// Nothing when the choice cannot be had (no display for real windows, an
// unreadable response file); problem says why.
std::unique_ptr<WindowSystem> ChooseWindowSystem(const Options& options, std::string& problem);

}  // namespace removecb
