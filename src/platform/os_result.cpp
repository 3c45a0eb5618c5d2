/*
 * Maps C library errno values to the Win32 codes that callers compare against, folding several
 * causes into one code where needed.
 */
#include "platform/os_result.h"

#include <cerrno>

namespace setup {

uint32_t Win32ErrorFromErrno(int error) {
  switch (error) {
    // Zero stays success here, but FailedWith turns it into a general failure.
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kErrorAccessDenied;  // as Windows answers a write to a folder
    case EEXIST: return kErrorAlreadyExists;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case EBUSY:
    case ETXTBSY: return kErrorSharingViolation;
    case ENOSPC: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorFilenameExcedRange;
    case EINVAL: return kErrorInvalidParameter;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EXDEV: return kErrorNotSameDevice;
    // EIO does not tell reading from writing, so a failed read gets this code too.
    case EIO: return kErrorWriteFault;
    default: return kErrorGenFailure;
  }
}

}  // namespace setup
