/*
 * Folds Win32 codes into the smaller set of errors the platform interface reports. Several codes
 * share one result, so the original cannot be recovered from it.
 */
#include "win32/win32_errors.h"

namespace removecb {

Err ErrorFromWin32(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return kNoError;
    case ERROR_FILE_NOT_FOUND: return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:  // a file where a directory was named
      return kPathNotFound;
    // A file in use looks the same as one without access rights; callers that must tell them apart
    // need the raw code.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return kPermissionDenied;
    case ERROR_INVALID_HANDLE: return kBadFileNameOrNumber;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return kFileAlreadyExists;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return kBadFileName;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DEV_NOT_EXIST:
      return kDeviceUnavailable;
    case ERROR_NOT_READY: return kDiskNotReady;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kDiskFull;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_FILE_CORRUPT:
      return kDeviceIoError;
    // An unlisted code still counts as an error, so a failure does not turn into kNoError.
    default:  // ERROR_DIR_NOT_EMPTY among them
      return kPathFileAccessError;
  }
}

}  // namespace removecb
