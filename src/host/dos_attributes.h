// The DOS attributes of host files: read-only is the owner's write
// permission cleared; hidden, system and archive live in the extended
// attribute user.DOSATTRIB as hexadecimal text ("0x22"), as Samba and Wine
// keep them.
#pragma once

#include <sys/stat.h>

#include <string>

#include "host/host_entries.h"
#include "host/unique_fd.h"
#include "platform/errors.h"

namespace removecb {

// The entry itself, opened without following a link (O_PATH): metadata calls
// then reach exactly the inode that was looked at. Invalid when the name no
// longer holds a file or directory.
UniqueFd OpenEntryPath(int directory, const HostEntry& entry);
// A path that reaches the descriptor's own inode; works for O_PATH
// descriptors, which the f*xattr, fchmod and futimens calls refuse.
std::string ProcPath(int fd);

unsigned ReadAttributes(int entry, const struct stat& status);
unsigned EntryAttributes(int directory, const HostEntry& entry);
// 75 when hidden, system or archive is asked for where extended attributes
// are not supported. The directory bit is ignored.
Err WriteAttributes(int entry, const struct stat& status, unsigned attributes);

// Every extended attribute of an entry onto the file that replaces it:
// user.DOSATTRIB, other programs' own and an access control list alike. An
// attribute that cannot be set is an error, unless the file holds it with
// that value already (a label the system gave it).
Err CopyExtendedAttributes(int entry, int file);

}  // namespace removecb
