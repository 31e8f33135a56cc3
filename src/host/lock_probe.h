// Whether another process holds a lock on an open file: such a file is in
// use, as a sharing violation makes it on Windows.
#pragma once

namespace removecb {

// Probes for a write lock (open-file-description locks, else POSIX locks) and
// takes and drops at once a non-blocking flock.
bool LockedByAnotherProcess(int fd);

}  // namespace removecb
