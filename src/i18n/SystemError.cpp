/*
 * Turns an errno value into one translated sentence. ReasonOf maps the common file-operation
 * errors to a fixed variable. Any other value is formatted into the GetSysMsgOther text, together
 * with the C library's own message.
 */
#include "i18n/SystemError.h"

#include "i18n/Format.h"
#include "i18n/LibLang.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// Some pairs share one sentence: EACCES and EPERM, EMFILE and ENFILE, EBUSY and ETXTBSY. An
// unlisted value gives nullopt.
std::optional<TrId> ReasonOf(int Error) {
  switch (Error) {
  case ENOENT:
    return TrId::GetSysMsgNoEntry;
  case EACCES:
  case EPERM:
    return TrId::GetSysMsgAccess;
  case EROFS:
    return TrId::GetSysMsgReadOnlyFs;
  case ENOSPC:
    return TrId::GetSysMsgDiskFull;
  case EDQUOT:
    return TrId::GetSysMsgQuota;
  case EISDIR:
    return TrId::GetSysMsgIsFolder;
  case ENOTDIR:
    return TrId::GetSysMsgNotFolder;
  case EEXIST:
    return TrId::GetSysMsgExists;
  case EIO:
    return TrId::GetSysMsgIo;
  case ENAMETOOLONG:
    return TrId::GetSysMsgNameTooLong;
  case ELOOP:
    return TrId::GetSysMsgTooManyLinks;
  case EMFILE:
  case ENFILE:
    return TrId::GetSysMsgTooManyFiles;
  case EFBIG:
    return TrId::GetSysMsgTooLarge;
  case EBUSY:
  case ETXTBSY:
    return TrId::GetSysMsgBusy;
  case ENOMEM:
    return TrId::GetSysMsgNoMemory;
  default:
    return std::nullopt;
  }
}

} // namespace

QString SystemErrorText(int Error) {
  if (const std::optional<TrId> Reason = ReasonOf(Error)) return Tr(*Reason);
  // The error number fills the first argument and strerror's text the second. That text comes in
  // the local 8-bit encoding, hence fromLocal8Bit.
  return Format(Tr(TrId::GetSysMsgOther), {Error, QString::fromLocal8Bit(std::strerror(Error))});
}
