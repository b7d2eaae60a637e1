#include "platform/FileTransfer.h"

#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "i18n/SystemError.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int RenameSeam = 0;
int RemoveSeam = 0;

std::string LocalPath(const QString& FileName) { return QFile::encodeName(FileName).toStdString(); }

[[noreturn]] void NotRead(const QString& FileName, int Error) {
  throw ESafeFileError(FileNotReadText(FileName, SystemErrorText(Error)).toStdString());
}

// Copies From to To and answers the source's status as it was read.
struct stat Copy(const QString& From, const QString& To) {
  TRegularFile Source(From);
  if (!Source.OpenToRead()) throw ESafeFileError(FileNotReadText(From, Source.errorString()).toStdString());
  struct stat Read;
  if (::fstat(Source.handle(), &Read) != 0) NotRead(From, errno);
  // Refused before anything is written; the commit refuses a name taken
  // since, in one step.
  struct stat Taken;
  if (::lstat(LocalPath(To).c_str(), &Taken) == 0) throw ESafeFileError(To, SystemErrorText(EEXIST));
  TSafeFile Out(To);
  Out.SetMode(static_cast<int>(Read.st_mode & 07777));
  std::vector<char> Chunk(1 << 20);
  for (;;) {
    const ssize_t N = ::read(Source.handle(), Chunk.data(), Chunk.size());
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) NotRead(From, errno);
    if (N == 0) break;
    Out.Write(Chunk.data(), static_cast<size_t>(N));
  }
  // The copy holds what the source holds now, and all of it reached the
  // file: a source that changed size meanwhile, or a short file, is no copy.
  if (::fstat(Source.handle(), &Read) != 0) NotRead(From, errno);
  if (Read.st_size != Out.Written() || QFileInfo(Out.ReadBackName()).size() != Out.Written())
    throw ESafeFileError(Format(Tr(TrId::GetStmMsgNoReadBack), {To}).toStdString());
  Out.CommitAsNew();
  return Read;
}

} // namespace

EMoveSourceKept::EMoveSourceKept(const QString& From, const QString& To, const QString& Reason)
    : std::runtime_error(
          (Format(Tr(TrId::MoveSourceKeptMessage), {To, From}) + QLatin1Char('\r') + Reason).toStdString()) {}

void CopyToNewFile(const QString& From, const QString& To) { Copy(From, To); }

void MoveToNewFile(const QString& From, const QString& To) {
  // A rename would take a named pipe or a device along as well.
  CheckRegularFile(From);
  const std::string Source = LocalPath(From);
  errno = RenameSeam;
  if (RenameSeam == 0 && RenameNoReplace(Source, LocalPath(To))) return;
  if (const int Error = errno; Error != EXDEV) {
    struct stat Left;
    if (::lstat(Source.c_str(), &Left) != 0) NotRead(From, errno);
    throw ESafeFileError(To, SystemErrorText(Error));
  }
  const struct stat Read = Copy(From, To);
  // As a move on one file system: the picture keeps its date.
  const struct timespec Times[2] = {Read.st_atim, Read.st_mtim};
  ::utimensat(AT_FDCWD, LocalPath(To).c_str(), Times, 0);
  errno = RemoveSeam;
  if (RemoveSeam != 0 || ::unlink(Source.c_str()) != 0) throw EMoveSourceKept(From, To, SystemErrorText(errno));
}

void SetFileMoveErrors(int RenameError, int RemoveError) {
  RenameSeam = RenameError;
  RemoveSeam = RemoveError;
}
