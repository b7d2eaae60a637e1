/*
 * Reads the [Desktop Entry] group of a .desktop file into a key map and turns its Exec value into
 * an argument list for a set of files. Values pass through two layers in order: first the key
 * file's escapes, then Exec's quote rules in SplitExec, which also records whether each argument
 * was quoted so that field codes expand only in unquoted arguments.
 */
#include "platform/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace {

// An entry is a small text file; a larger one is not read.
constexpr qint64 MaxEntrySize = 1 << 20;

// The key file's own escapes: \s \n \t \r \\.
QString UnescapeValue(const QString& Value) {
  QString Result;
  for (int I = 0; I < Value.size(); ++I) {
    // A backslash at the very end has nothing to escape and is kept, and an unknown escape such as
    // \x yields just x.
    if (Value[I] != u'\\' || I + 1 == Value.size()) {
      Result += Value[I];
      continue;
    }
    const QChar Next = Value[++I];
    Result += Next == u's' ? QChar(u' ') : Next == u'n' ? QChar(u'\n') : Next == u't' ? QChar(u'\t')
            : Next == u'r' ? QChar(u'\r') : Next;
  }
  return Result;
}

// Arguments separated by blanks; inside double quotes '\' escapes '"', '`',
// '$' and '\'. Each argument notes whether it was quoted (field codes are
// not expanded there).
struct TArgument {
  QString Text;
  bool Quoted = false;
};
std::vector<TArgument> SplitExec(const QString& Exec) {
  std::vector<TArgument> Args;
  TArgument Current;
  bool InArgument = false, InQuotes = false;
  for (int I = 0; I < Exec.size(); ++I) {
    const QChar C = Exec[I];
    if (InQuotes) {
      if (C == u'"')
        InQuotes = false;
      else if (C == u'\\' && I + 1 < Exec.size())
        Current.Text += Exec[++I];
      else
        Current.Text += C;
    } else if (C == u' ' || C == u'\t') {
      if (InArgument) Args.push_back(std::exchange(Current, TArgument{}));
      InArgument = false;
    } else {
      InArgument = true;
      // A quote inside an argument opens quoting without ending that argument, so a"b c" is one
      // argument, ab c, marked Quoted.
      if (C == u'"') {
        InQuotes = true;
        Current.Quoted = true;
      } else {
        Current.Text += C;
      }
    }
  }
  if (InArgument) Args.push_back(Current);
  return Args;
}

} // namespace

bool IsDesktopEntryName(const QString& Path) {
  return QFileInfo(Path).suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0;
}

QMap<QString, QString> DesktopEntryKeys(const QString& EntryFile) {
  QFile File(EntryFile);
  // The size check comes after the open, so an oversized file gives an empty map just as an
  // unreadable one does.
  if (!IsDesktopEntryName(EntryFile) || !File.open(QIODevice::ReadOnly) || File.size() > MaxEntrySize) return {};
  QMap<QString, QString> Keys;
  bool InGroup = false;
  for (const QString& Line : QString::fromUtf8(File.readAll()).split(u'\n')) {
    const QString Trimmed = Line.trimmed();
    if (Trimmed.startsWith(u'[')) {
      // Any later group header toggles collection, and a repeated [Desktop Entry] header turns it
      // back on.
      InGroup = Trimmed == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!InGroup) continue;
    const int Equal = Trimmed.indexOf(u'=');
    if (Equal < 0) continue;
    const QString Key = Trimmed.left(Equal).trimmed();
    // The first occurrence of a key counts.
    if (!Keys.contains(Key)) Keys.insert(Key, UnescapeValue(Trimmed.mid(Equal + 1).trimmed()));
  }
  return Keys;
}

QStringList DesktopEntryCommand(const QString& EntryFile, const QStringList& Files) {
  const QMap<QString, QString> Keys = DesktopEntryKeys(EntryFile);
  if (Keys.value(QStringLiteral("Type")) != QLatin1String("Application")) return {};
  const QString Exec = Keys.value(QStringLiteral("Exec"));
  QStringList Command;
  bool FilesTaken = false;
  for (const TArgument& Arg : SplitExec(Exec)) {
    if (!Arg.Quoted && (Arg.Text == QLatin1String("%f") || Arg.Text == QLatin1String("%u"))) {
      if (!Files.isEmpty()) Command << Files.first();
      FilesTaken = true;
      continue;
    }
    if (!Arg.Quoted && (Arg.Text == QLatin1String("%F") || Arg.Text == QLatin1String("%U"))) {
      Command << Files;
      FilesTaken = true;
      continue;
    }
    QString Text;
    for (int I = 0; I < Arg.Text.size(); ++I) {
      // Other field codes such as %i vanish along with their letter, while a lone % at the end is
      // kept, so a%kb% becomes ab%.
      if (Arg.Text[I] != u'%' || I + 1 == Arg.Text.size()) {
        Text += Arg.Text[I];
      } else if (Arg.Text[++I] == u'%') {
        Text += u'%';
      }
    }
    if (!Text.isEmpty()) Command << Text;
  }
  if (Command.isEmpty()) return {};
  // When the Exec has no %f, %F, %u or %U, every file is appended after the command; a %f with an
  // empty file list still counts as taken.
  if (!FilesTaken) Command << Files;
  return Command;
}
