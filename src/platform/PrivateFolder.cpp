#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A real folder (lstat: a link is not one) of this user's, closed to others.
bool IsPrivate(const QByteArray& Path) {
  struct stat Info {};
  return ::lstat(Path.constData(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == ::getuid() &&
         (Info.st_mode & 077) == 0;
}

// A local socket's path holds at most this many bytes: the address's 108,
// less its terminating zero and less the leading zero Qt keeps room for (an
// address of the abstract namespace starts with one), whatever namespace it
// listens in.
constexpr qsizetype MaxSocketPathBytes = sizeof(sockaddr_un::sun_path) - 2;

QString FolderNameIn(const QString& Parent) {
  return Parent + QStringLiteral("/lumaretique-") + QString::number(::getuid());
}

} // namespace

bool MakePrivateFolder(const QString& Folder) {
  if (Folder.isEmpty()) return false;
  const QByteArray Path = QFile::encodeName(Folder);
  if (::mkdir(Path.constData(), 0700) != 0 && errno != EEXIST) return false;
  return IsPrivate(Path);
}

QString PrivateFolderIn(const QString& Parent) {
  if (Parent.isEmpty()) return {};
  const QString Folder = FolderNameIn(Parent);
  return MakePrivateFolder(Folder) ? Folder : QString();
}

QString UserPrivateFolder() {
  // The variable itself: Qt's stand-in for a missing or unfit runtime folder
  // would be made in the temporary folder without our checks (at the root
  // when that folder is missing).
  // A relative path is to be ignored: it would follow the working folder.
  const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (Runtime.startsWith(u'/') && IsPrivate(QFile::encodeName(Runtime))) {
    const QString Folder = Runtime + QStringLiteral("/lumaretique");
    if (MakePrivateFolder(Folder)) return Folder;
  }
  // A temporary folder that does not exist comes back empty.
  return PrivateFolderIn(QDir::tempPath());
}

void DropRelativeRuntimeFolder() {
  if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && !qgetenv("XDG_RUNTIME_DIR").startsWith('/'))
    qunsetenv("XDG_RUNTIME_DIR");
}

QString FallbackPrivateFolder() {
  // A missing temporary folder is named as the environment names it (Qt's
  // answer is then empty).
  QString Temp = QDir::tempPath();
  if (Temp.isEmpty()) Temp = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
  return FolderNameIn(Temp);
}

QString PrivateSocketFolder(const QString& Name) {
  const auto Fits = [&Name](const QString& Folder) {
    return !Folder.isEmpty() && QFile::encodeName(Folder + u'/' + Name).size() <= MaxSocketPathBytes;
  };
  if (const QString Folder = UserPrivateFolder(); Fits(Folder)) return Folder;
  // Checked for its length before it is made: a folder too deep for the
  // socket is not left behind.
  for (const QString& Parent : {QDir::tempPath(), QStringLiteral("/tmp")}) {
    if (Parent.isEmpty()) continue;
    const QString Folder = FolderNameIn(Parent);
    if (Fits(Folder) && MakePrivateFolder(Folder)) return Folder;
  }
  return {};
}

QString PrivateScratchFile(const QString& Name) {
  const QString Folder = UserPrivateFolder();
  if (Folder.isEmpty()) return {};
  const QString File = Folder + u'/' + Name;
  // unlink removes a link itself; a folder under the name stays, and the
  // writer then fails on it.
  ::unlink(QFile::encodeName(File).constData());
  return File;
}
