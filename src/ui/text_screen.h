// The screen that the text-based window systems report: 640 by 480 pixels
// at 15 twips a pixel.
#pragma once

#include "platform/window_system.h"

namespace removecb {

inline constexpr ScreenSize kTextScreen{640 * 15, 480 * 15};

}  // namespace removecb
