// The machine's error for a failed host call.
#pragma once

#include "platform/errors.h"

namespace removecb {

// ENOENT is 53 (a missing file); a missing directory along the path is the
// resolver's to report as 76.
Err ErrorFromErrno(int error);

}  // namespace removecb
