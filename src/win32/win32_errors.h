// Win32's error codes as the numbers and texts that the program's users know.
#pragma once

#include <windows.h>

#include "platform/errors.h"

namespace removecb {

Err ErrorFromWin32(DWORD code);

// The error of the call that just failed.
inline Err LastError() { return ErrorFromWin32(GetLastError()); }

}  // namespace removecb
