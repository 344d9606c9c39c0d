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
    case EOVERFLOW:
      // A file this host's types cannot describe (larger than its file
      // offsets reach): its records are there but cannot be read, which is a
      // read of less than a record. Never a missing file.
      return kDosShortRead;
    case EIO:
      return deviceFault(transfer);
    default:
      return kDosGeneralFailure;
  }
}

}  // namespace platform
