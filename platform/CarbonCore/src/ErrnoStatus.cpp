/*
 * Maps errno values to File Manager statuses, with several errors sharing one status, so the
 * original cause cannot be recovered from the result.
 */
#include "CarbonCore/ErrnoStatus.h"
#include "CarbonCore/MacErrors.h"

#include <cerrno>

OSErr StatusFromErrno(int error) {
    switch (error) {
    case 0:
        return noErr;
    // A missing item, a non-folder in the path and a symbolic link loop all count as not found.
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return fnfErr;
    case EACCES:
    case EPERM:
        return permErr;
    case ENAMETOOLONG:
        return bdNamErr;
    case EROFS:
        return wPrErr;
    case ENOSPC:
    case EDQUOT:
        return dskFulErr;
    case EEXIST:
    case ENOTEMPTY:
        return dupFNErr;
    case ENOMEM:
        return memFullErr;
    case EBUSY:
        return fBsyErr;
    case EINVAL:
        return paramErr;
    default:
        return ioErr;
    }
}
