/*
 * Holds a settings file in memory as its lines, each kept with its own text, so that writing it
 * back changes only the lines a write touched. The constructor's Load decodes the bytes and splits
 * them into a preamble and sections, recording a key and a raw value for each key line. Reads go
 * through FindSection and FindKey and decode the raw value; writes rebuild only the affected line
 * and set FModified. UpdateFile, also run by the destructor, joins every line's text with the
 * detected line end and writes the result as UTF-8. A failed read in Load blocks every later
 * write.
 */
#include "platform/IniFile.h"

#include "platform/DroppedFailure.h"
#include "platform/SafeFile.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Marks a value that was written escaped. DecodeValue looks for it after trimming blanks, so
// EncodeValue has to escape any plain value that would start with it.
const QString EscapeMark = QStringLiteral("\\:");

bool IsBlank(QChar C) { return C == u' ' || C == u'\t'; }

QStringView TrimBlanks(QStringView S) {
  while (!S.isEmpty() && IsBlank(S.front())) S = S.mid(1);
  while (!S.isEmpty() && IsBlank(S.back())) S.chop(1);
  return S;
}

bool SameName(QStringView A, QStringView B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// A byte order mark chooses the encoding and is dropped. Without one, the bytes are taken as UTF-8
// when the stateless decoder reports no error, so plain ASCII reads as UTF-8; any invalid sequence
// sends the whole file to FromWin1252 instead.
QString Decode(const QByteArray& Bytes) {
  if (Bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(Bytes.mid(3));
  if (Bytes.startsWith("\xFF\xFE")) {
    QStringDecoder D(QStringDecoder::Utf16LE);
    return D(Bytes.mid(2));
  }
  if (Bytes.startsWith("\xFE\xFF")) {
    QStringDecoder D(QStringDecoder::Utf16BE);
    return D(Bytes.mid(2));
  }
  QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString Text = Utf8(Bytes);
  if (!Utf8.hasError()) return Text;
  return FromWin1252(std::string_view(Bytes.constData(), static_cast<size_t>(Bytes.size())));
}

QString EncodeValue(const QString& Given) {
  // Blanks at either end would be trimmed by the reader: the value goes in
  // double quotes, which the reader removes.
  const QString Value =
      TrimBlanks(Given).size() != Given.size() ? QLatin1Char('"') + Given + QLatin1Char('"') : Given;
  // Only values holding CR or LF, or starting with the escape mark, are escaped. Other values,
  // backslashes included, are written untouched, since Unescape never runs on them. Quoting
  // happens before escaping, and DecodeValue undoes the two in the reverse order.
  if (!Value.contains(u'\r') && !Value.contains(u'\n') && !TrimBlanks(Value).startsWith(EscapeMark)) return Value;
  QString Out = EscapeMark;
  for (QChar C : Value) {
    if (C == u'\\')
      Out += QStringLiteral("\\\\");
    else if (C == u'\r')
      Out += QStringLiteral("\\r");
    else if (C == u'\n')
      Out += QStringLiteral("\\n");
    else
      Out += C;
  }
  return Out;
}

// Only the pairs backslash-backslash, backslash-r and backslash-n are sequences. Any other
// backslash, including a lone one at the end, is copied as it stands.
QString Unescape(QStringView S) {
  QString Out;
  for (qsizetype I = 0; I < S.size(); ++I) {
    if (S[I] == u'\\' && I + 1 < S.size()) {
      const QChar N = S[I + 1];
      if (N == u'\\' || N == u'r' || N == u'n') {
        Out += N == u'\\' ? QChar(u'\\') : N == u'r' ? QChar(u'\r') : QChar(u'\n');
        ++I;
        continue;
      }
    }
    Out += S[I];
  }
  return Out;
}

// The value as the profile functions give it back.
QString DecodeValue(const QString& Raw) {
  QStringView V = TrimBlanks(Raw);
  QString Text = V.startsWith(EscapeMark) ? Unescape(V.mid(EscapeMark.size())) : V.toString();
  // One pair of matching quotes comes off after unescaping: 'a' gives a, while a text opening with
  // a double quote and closing with a single quote stays as it is. A lone quote character (size 1)
  // is kept.
  if (Text.size() >= 2 && (Text.front() == u'"' || Text.front() == u'\'') && Text.back() == Text.front())
    Text = Text.mid(1, Text.size() - 2);
  return Text;
}

bool IsBlankLine(const QString& Line) { return TrimBlanks(Line).isEmpty(); }

} // namespace

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName) { Load(); }

TIniFile::~TIniFile() {
  // An exception leaving a destructor would end the program, so anything UpdateFile lets through
  // goes to DropFailure instead.
  try {
    UpdateFile();
  } catch (...) {
    DropFailure("the settings file could not be written");
  }
}

void TIniFile::Load() {
  QFile File(FFileName);
  // A missing file is not a read failure: the object starts empty, and the first write creates the
  // file.
  if (!File.exists()) return;
  // An existing file that cannot be opened or read sets FReadFailed, which makes UpdateFile refuse
  // to write, so the file is not replaced by a near-empty one.
  if (!File.open(QIODevice::ReadOnly)) {
    FReadFailed = true;
    return;
  }
  const QByteArray Bytes = File.readAll();
  if (File.error() != QFileDevice::NoError) {
    FReadFailed = true;
    return;
  }
  const QString Text = Decode(Bytes);
  const qsizetype FirstLF = Text.indexOf(u'\n');
  // The line end is taken from the first line only, and it is used for every line written back.
  if (FirstLF > 0 && Text[FirstLF - 1] == u'\r') FLineEnd = QStringLiteral("\r\n");
  QStringList Lines = Text.split(u'\n');
  // A final LF yields an empty last piece. Dropping it stops UpdateFile, which ends every line
  // with FLineEnd, from adding a blank line on each save.
  if (!Lines.isEmpty() && Lines.back().isEmpty()) Lines.removeLast();
  // Each list made once at its size: dialogs read the file as they show
  // and as they hide.
  size_t Sections = 0;
  for (const QString& Line : Lines) Sections += TrimBlanks(Line).startsWith(u'[');
  FSections.reserve(Sections);
  // Counts the line at From and the lines after it up to the next header, that is a section's
  // whole line list including its header.
  const auto LinesUpTo = [&Lines](qsizetype From) {
    qsizetype To = From + 1;
    while (To < Lines.size() && !TrimBlanks(Lines.at(To)).startsWith(u'[')) ++To;
    return static_cast<size_t>(To - From);
  };
  FPreamble.reserve(Lines.isEmpty() || TrimBlanks(Lines.at(0)).startsWith(u'[') ? 0 : LinesUpTo(0));
  for (qsizetype I = 0; I < Lines.size(); ++I) {
    QString& Line = Lines[I];
    if (Line.endsWith(u'\r')) Line.chop(1);
    const QStringView T = TrimBlanks(Line);
    if (T.startsWith(u'[')) {
      const qsizetype Close = T.indexOf(u']');
      // A header without a closing bracket takes the rest of the line as its name. The header line
      // itself stays as the section's first line.
      FSections.push_back({TrimBlanks(T.mid(1, Close < 0 ? -1 : Close - 1)).toString(), {}});
      FSections.back().Lines.reserve(LinesUpTo(I));
      FSections.back().Lines.push_back({Line, {}, {}});
      continue;
    }
    TLine Entry{Line, {}, {}};
    const qsizetype Eq = Line.indexOf(u'=');
    // Lines before any section, and comment lines, are kept as text only; their empty Key makes
    // every search skip them. The key ends at the first =, so a value may contain further = signs,
    // and the raw value keeps its blanks for DecodeValue to trim.
    if (!FSections.empty() && !T.startsWith(u';') && Eq >= 0) {
      Entry.Key = TrimBlanks(QStringView(Line).left(Eq)).toString();
      Entry.Value = Line.mid(Eq + 1);
    }
    (FSections.empty() ? FPreamble : FSections.back().Lines).push_back(std::move(Entry));
  }
}

// Searches in order and ignores case, returning the first section of that name. Later duplicates
// are kept for writing back but are never found.
TIniFile::TSection* TIniFile::FindSection(const QString& Section) {
  for (TSection& S : FSections)
    if (SameName(S.Name, Section)) return &S;
  return nullptr;
}

const TIniFile::TSection* TIniFile::FindSection(const QString& Section) const {
  // Shares the non-const search, which only reads.
  return const_cast<TIniFile*>(this)->FindSection(Section);
}

const TIniFile::TLine* TIniFile::FindKey(const QString& Section, const QString& Ident) const {
  const TSection* S = FindSection(Section);
  if (!S) return nullptr;
  const QStringView Key = TrimBlanks(Ident);
  for (const TLine& L : S->Lines)
    if (!L.Key.isEmpty() && SameName(L.Key, Key)) return &L;
  return nullptr;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
  const TLine* L = FindKey(Section, Ident);
  return L ? DecodeValue(L->Value) : Default;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  const QString Key = TrimBlanks(Ident).toString();
  // Empty keys or sections are ignored.
  if (Key.isEmpty() || Section.isEmpty()) return;
  const QString Encoded = EncodeValue(Value);
  TSection* S = FindSection(Section);
  if (!S) {
    // A new section is separated by a blank line from whatever comes before it, unless that
    // already ends in one.
    std::vector<TLine>& Last = FSections.empty() ? FPreamble : FSections.back().Lines;
    if (!Last.empty() && !IsBlankLine(Last.back().Text)) Last.push_back({QString(), {}, {}});
    FSections.push_back({Section, {{u'[' + Section + u']', {}, {}}}});
    S = &FSections.back();
  }
  for (TLine& L : S->Lines)
    if (!L.Key.isEmpty() && SameName(L.Key, Key)) {
      // Writing the same encoded value leaves FModified unset, so no rewrite follows.
      if (L.Value == Encoded) return;
      L.Value = Encoded;
      // Only the first line of that key changes. It is rebuilt from the stored key, so blanks
      // around = in the old line are not kept.
      L.Text = L.Key + u'=' + Encoded;
      FModified = true;
      return;
    }
  size_t At = S->Lines.size();
  while (At > 1 && IsBlankLine(S->Lines[At - 1].Text)) --At;
  S->Lines.insert(S->Lines.begin() + static_cast<std::ptrdiff_t>(At), {Key + u'=' + Encoded, Key, Encoded});
  FModified = true;
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  TSection* S = FindSection(Section);
  if (!S) return;
  const QStringView Key = TrimBlanks(Ident);
  // Every line of that key is removed, duplicates included; FModified is set only if at least one
  // was.
  const auto Erased = std::erase_if(S->Lines, [&](const TLine& L) { return !L.Key.isEmpty() && SameName(L.Key, Key); });
  if (Erased > 0) FModified = true;
}

bool TIniFile::UpdateFile() {
  if (!FModified) return true;
  // FModified stays set, so the destructor tries again and fails the same way.
  if (FReadFailed) return false;
  // A settings write never fails loudly: neither the disk nor the memory the
  // text takes.
  try {
    QString Text;
    auto Add = [&](const std::vector<TLine>& Lines) {
      for (const TLine& L : Lines) Text += L.Text + FLineEnd;
    };
    Add(FPreamble);
    for (const TSection& S : FSections) Add(S.Lines);
    // Always written as UTF-8 without a byte order mark, whatever encoding was read.
    const QByteArray Bytes = Text.toUtf8();
    TSafeFile File(FFileName);
    File.Write(Bytes.constData(), static_cast<size_t>(Bytes.size()));
    // Write comes before Commit. Any std::exception from building the text or from the file
    // returns false, with the changes still pending.
    File.Commit();
  } catch (const std::exception&) {
    return false;
  }
  FModified = false;
  return true;
}
