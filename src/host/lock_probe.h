// Whether another process holds a lock on an open file: such a file is in
// use, as a sharing violation makes it on Windows.
#pragma once

namespace removecb {

// Probes for a write lock (open-file-description locks, else POSIX locks) and
// takes and drops at once a non-blocking flock.
bool LockedByAnotherProcess(int fd);

// Takes at once, for as long as fd stays open, the locks another program
// changing the file would hold: a write lock on the whole file and an flock.
// False when another program holds either. fd must be open for writing.
bool LockForReplacing(int fd);

}  // namespace removecb
