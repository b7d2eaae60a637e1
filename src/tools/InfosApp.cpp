#include "tools/InfosApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

// An entry larger than this is no desktop entry.
constexpr qint64 MaxEntrySize = 1 << 20;

struct TEntry {
  QByteArray Group; // the lines of the main group
  QString Name, Comment, Exec, TryExec;
};

// The main group ("[Desktop Entry]") of a desktop entry file; none when the
// file cannot be read or has no such group.
std::optional<TEntry> ReadEntry(const QString& Path) {
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly) || File.size() > MaxEntrySize) return std::nullopt;
  std::optional<TEntry> Entry;
  bool Main = false;
  while (!File.atEnd()) {
    const QByteArray Line = File.readLine(MaxEntrySize);
    const QByteArray Trimmed = Line.trimmed();
    if (Trimmed.startsWith('[')) {
      // Only the first group may be the main one; the actions that follow
      // it have names of their own.
      if (Main) break;
      Main = Trimmed == "[Desktop Entry]";
      if (Main) Entry.emplace();
      continue;
    }
    if (!Main) continue;
    Entry->Group += Line;
    const qsizetype Eq = Trimmed.indexOf('=');
    if (Eq <= 0) continue;
    const QByteArray Key = Trimmed.left(Eq).trimmed();
    const QString Value = QString::fromUtf8(Trimmed.mid(Eq + 1).trimmed());
    if (Key == "Name")
      Entry->Name = Value;
    else if (Key == "Comment")
      Entry->Comment = Value;
    else if (Key == "Exec")
      Entry->Exec = Value;
    else if (Key == "TryExec")
      Entry->TryExec = Value;
  }
  return Entry;
}

// The program a command line starts: its first word, unquoted.
QString CommandProgram(const QString& Command) {
  const QString C = Command.trimmed();
  if (C.startsWith(u'"')) {
    const qsizetype End = C.indexOf(u'"', 1);
    return End < 0 ? C.mid(1) : C.mid(1, End - 1);
  }
  return C.section(u' ', 0, 0, QString::SectionSkipEmpty);
}

// Program (as an entry names it) is the file Path: the same absolute path,
// or, for a bare name, the same file name.
bool NamesProgram(const QString& Program, const QString& Path) {
  if (Program.isEmpty()) return false;
  if (Program.contains(u'/')) return QFileInfo(Program).absoluteFilePath() == QFileInfo(Path).absoluteFilePath();
  return Program == QFileInfo(Path).fileName();
}

} // namespace

TVersionInfo::TVersionInfo(const QString& FileName) {
  if (FileName.isEmpty()) return;
  for (const QString& Folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    const QStringList Entries = QDir(Folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    for (const QString& Name : Entries) {
      const std::optional<TEntry> Entry = ReadEntry(QDir(Folder).filePath(Name));
      if (!Entry) continue;
      const QString Program = CommandProgram(Entry->TryExec.isEmpty() ? Entry->Exec : Entry->TryExec);
      if (!NamesProgram(Program, FileName)) continue;
      FData = Entry->Group;
      FSize = int(FData.size());
      FFileDescription = FProductName = Entry->Name;
      FComments = Entry->Comment;
      FInternalName = Program;
      FOriginalFilename = QFileInfo(FileName).fileName();
      return;
    }
  }
}
