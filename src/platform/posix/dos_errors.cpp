#include "platform/posix/dos_errors.h"

#include <cerrno>

namespace platform {

std::uint16_t dosErrorFromErrno(int error, Transfer transfer) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return 5;
    case EBADF:
      return 6;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case EROFS:
      return 150;
    case EOVERFLOW:
      // A file this host's types cannot describe (larger than its file
      // offsets reach): its records are there but cannot be read, which is a
      // read of less than a record. Never a missing file.
      return 100;
    case EIO:
      if (transfer == Transfer::kRead) return 161;
      if (transfer == Transfer::kWrite) return 160;
      return 162;
    default:
      return 162;
  }
}

}  // namespace platform
