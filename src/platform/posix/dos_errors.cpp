#include "platform/posix/dos_errors.h"

#include <cerrno>

namespace platform {

std::uint16_t dosErrorFromErrno(int error, Transfer transfer) {
  switch (error) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosShortWrite;
    case EROFS:
      return kDosWriteProtected;
    case EIO:
      return deviceFault(transfer);
    default:
      return kDosGeneralFailure;
  }
}

}  // namespace platform
