// The program's icon: the first icon of the executable's resources, as
// Windows shows it for the file.
#pragma once

#include <windows.h>

namespace removecb {

struct ProgramIcons {
  HICON big = nullptr, small = nullptr;  // null when the module has none
};

// Shared icons: Windows frees them with the module.
ProgramIcons LoadProgramIcons(HINSTANCE instance);

}  // namespace removecb
