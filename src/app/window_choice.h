// Which window system the command line asks for.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/interrupts.h"
#include "platform/window_system.h"

namespace removecb {

// Nothing when the choice cannot be had (no display for real windows, an
// unreadable response file); problem says why.
// A wait for the user comes back when an interrupt request comes; real
// windows take the look of the Windows version given.
std::unique_ptr<WindowSystem> ChooseWindowSystem(const Options& options, const Interrupts& interrupts,
                                                 std::string_view windowsVersion, std::string& problem);

}  // namespace removecb
