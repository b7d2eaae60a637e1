/*
 * Builds, checks, writes and removes a freedesktop thumbnailer entry that runs this executable in
 * thumbnail mode for the MIME types of OwnFileTypes. ShellExtRegistered compares the file's bytes
 * with an entry freshly built for the current program path, so an entry written for another path
 * counts as not registered. CallShellExtServer writes through TSafeFile and then judges success by
 * that same check.
 */
#include "app/ShellExtension.h"

#include "app/ThumbnailMode.h"
#include "files/FileAssociation.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <exception>

namespace {

QString ThisProgram() { return QCoreApplication::applicationFilePath(); }

} // namespace

QString ThumbnailerEntryFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/thumbnailers/lumaretique.thumbnailer");
}

// TryExec takes the program path with each backslash doubled, the escape a desktop-entry string
// value needs, while Exec takes it quoted through ExecArgument.
QByteArray ThumbnailerEntry(const QString& Program) {
  QStringList Types;
  for (const TFileTypeRow& Row : OwnFileTypes) Types << MimeTypeOfProgID(QString::fromLatin1(Row.ProgID));
  // %i the file, %o the PNG to write, %s the size, as the file managers
  // substitute them (quoted).
  return QStringLiteral("[Thumbnailer Entry]\n"
                        "TryExec=%1\n"
                        "Exec=%2 %3 %i %o %s\n"
                        "MimeType=%4;\n")
      .arg(QString(Program).replace(u'\\', QStringLiteral("\\\\")), ExecArgument(Program),
           QString::fromLatin1(ThumbnailOption), Types.join(u';'))
      .toUtf8();
}

bool ShellExtAvailable() {
  const QFileInfo Program(ThisProgram());
  return Program.isFile() && Program.isExecutable();
}

bool ShellExtRegistered() {
  QFile Entry(ThumbnailerEntryFile());
  return Entry.open(QIODevice::ReadOnly) && Entry.readAll() == ThumbnailerEntry(ThisProgram());
}

// Any Index other than 0 writes the entry. Removal returns true whenever the file is absent
// afterwards, including when it never existed.
bool CallShellExtServer(int Index) {
  const QString FileName = ThumbnailerEntryFile();
  if (Index == 0) {
    QFile::remove(FileName);
    return !QFileInfo::exists(FileName);
  }
  try {
    if (!QDir().mkpath(QFileInfo(FileName).absolutePath())) return false;
    const QByteArray Bytes = ThumbnailerEntry(ThisProgram());
    TSafeFile File(FileName);
    File.Write(Bytes.constData(), static_cast<size_t>(Bytes.size()));
    File.Commit();
  } catch (const std::exception&) {
    // A failed write in TSafeFile surfaces as an exception and gives false here.
    return false;
  }
  return ShellExtRegistered();
}
