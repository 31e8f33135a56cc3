#include "host/host_errors.h"

#include <cerrno>

namespace removecb {

Err ErrorFromErrno(int error) {
  switch (error) {
    case 0: return kNoError;
    case ENOENT:
    case ELOOP:  // a symbolic link swapped in: to the machine nothing is there
      return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EEXIST: return kFileAlreadyExists;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EIO: return kDeviceIoError;
    case ENAMETOOLONG: return kBadFileName;
    default: return kPathFileAccessError;
  }
}

}  // namespace removecb
