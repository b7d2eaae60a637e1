/*
 * Looks up the given program among the desktop entries of the applications folders and fills the
 * version strings from the first entry that names it. Folders are searched in the order Qt lists
 * them, and entries in each folder in name order. An entry's TryExec is compared first; only when
 * that is empty is the first word of its Exec command used. The strings an entry has no key for
 * keep their empty defaults.
 */
#include "tools/InfosApp.h"

#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Program (as an entry names it) is the file Path: the same absolute path,
// or, for a bare name, the same file name.
bool NamesProgram(const QString& Program, const QString& Path) {
  // An entry with neither key names nothing. A program with a slash is compared as a full path; a
  // bare name matches any file of that name, wherever it lives.
  if (Program.isEmpty()) return false;
  if (Program.contains(u'/')) return QFileInfo(Program).absoluteFilePath() == QFileInfo(Path).absoluteFilePath();
  return Program == QFileInfo(Path).fileName();
}

} // namespace

TVersionInfo::TVersionInfo(const QString& FileName) {
  if (FileName.isEmpty()) return;
  for (const QString& Folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    const QDir Dir(Folder);
    for (const QString& Name : Dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
      const QString Entry = Dir.filePath(Name);
      const QMap<QString, QString> Keys = DesktopEntryKeys(Entry);
      QString Program = Keys.value(QStringLiteral("TryExec"));
      if (Program.isEmpty()) Program = DesktopEntryCommand(Entry, {}).value(0);
      if (!NamesProgram(Program, FileName)) continue;
      QFile File(Entry);
      // FSize is set even when the open fails, and then it is 0 along with the empty FData.
      if (File.open(QIODevice::ReadOnly)) FData = File.readAll();
      FSize = int(FData.size());
      FFileDescription = FProductName = Keys.value(QStringLiteral("Name"));
      FComments = Keys.value(QStringLiteral("Comment"));
      FInternalName = Program;
      FOriginalFilename = QFileInfo(FileName).fileName();
      return;
    }
  }
}
