/*
 * Opens files for reading only when they are regular files, refusing pipes, devices, sockets and
 * folders with ENotRegularFile and translated messages. OpenToRead checks the name with stat,
 * opens without blocking, then checks the opened descriptor with fstat before handing it to QFile;
 * TryOpenToRead turns that refusal into false.
 */
#include "platform/RegularFile.h"

#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "i18n/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString NotRegularFileReason(TFileUse Use) {
  if (Use == TFileUse::ReadImage) return Tr(TrId::GetOeMsgNotRegularFile);
  if (Use == TFileUse::ReadData) return Tr(TrId::GetOeMsgNotRegularData);
  return Tr(TrId::GetOeMsgNotRegularTarget);
}

QString FileNotReadText(const QString& FileName, const QString& Reason) {
  return Format(Tr(TrId::GetOeMsgFileNotRead), {FileName}) + QLatin1Char('\r') + Reason;
}

ENotRegularFile::ENotRegularFile(const QString& FileName)
    : std::runtime_error(FileNotReadText(FileName, NotRegularFileReason(TFileUse::ReadImage)).toStdString()) {}

bool TRegularFile::OpenToRead(QIODevice::OpenMode Mode) {
  // Checked by name first, so that a device is not even opened.
  CheckRegularFile(FName);
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; O_CLOEXEC keeps the
  // descriptor out of started programs.
  const int Fd = ::open(QFile::encodeName(FName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) {
    setErrorString(SystemErrorText(errno));
    return false;
  }
  struct stat Info {};
  if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    ::close(Fd);
    throw ENotRegularFile(FName);
  }
  // A regular file's reads never wait; the flag goes so that no reader takes
  // a short read for "try again".
  ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  // With AutoCloseHandle QFile closes the descriptor later; when it refuses it, the descriptor is
  // closed here.
  if (!open(Fd, QIODevice::ReadOnly | Mode, QFileDevice::AutoCloseHandle)) {
    ::close(Fd);
    return false;
  }
  return true;
}

bool TRegularFile::TryOpenToRead(QIODevice::OpenMode Mode) {
  try {
    return OpenToRead(Mode);
  } catch (const ENotRegularFile&) {
    return false;
  }
}

void CheckRegularFile(const QString& FileName) {
  struct stat Info {};
  // A missing name passes, since stat fails and the open then reports it.
  if (::stat(QFile::encodeName(FileName).constData(), &Info) == 0 && !S_ISREG(Info.st_mode))
    throw ENotRegularFile(FileName);
}
