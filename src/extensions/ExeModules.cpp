/*
 * Reads the description files of extension programs into three arrays of seven slots, builds
 * command lines from their templates and runs the programs through FRunExe. A slot loads lazily:
 * the Available methods reread its file while its ExeFilename stays empty. FindImportPlugin and
 * FindExportPlugin make the slot matching a file's extension current, and the Current methods then
 * act on that slot. Success is judged from the file system: a filter must change the file's
 * modification time, an export must leave its target behind, and TSetAside keeps an existing
 * target safe meanwhile.
 */
#include "extensions/ExeModules.h"

#include "platform/EventPump.h"
#include "platform/IniFile.h"
#include "platform/PrivateFolder.h"
#include "raster/FoncUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

namespace {

const QString LinkSection = QStringLiteral("LUMARETIQUE_LINK");
constexpr int CaptionLength = 50;
// Interval between event pumps while a program runs.
constexpr int WaitStepMs = 333;

QString Quoted(const QString& S) { return u'"' + S + u'"'; }

// The template with its macros, or both files in double quotes.
QString IOCommandLine(const QString& Params, const QString& Input, const QString& Output) {
  // With empty Params, Input "a.tif" and Output "/s.png" give "\"a.tif\" \"/s.png\"".
  return Params.isEmpty() ? Quoted(Input) + u' ' + Quoted(Output) : ReplaceIOParams(Params, Input, Output);
}

// The first occurrence of Macro, found without regard to case, replaced.
void ReplaceFirst(QString& S, const QString& Macro, const QString& By) {
  const qsizetype At = S.indexOf(Macro, 0, Qt::CaseInsensitive);
  if (At >= 0) S.replace(At, Macro.size(), By);
}

// "%xd", "%xf", "%xe", "%x" of Path, longest first.
void ReplacePathMacros(QString& S, QChar Letter, const QString& Path) {
  const QFileInfo Info(Path);
  QString Folder = Info.path();
  // QFileInfo::path gives no trailing '/', so one is added so that "%id" joins a file name
  // directly; "x.png" gives "./".
  if (!Folder.endsWith(u'/')) Folder += u'/';
  const QString Prefix = u'%' + QString(Letter);
  // Longest macros go first, because replacing "%i" first would break "%id" into the path plus a
  // stray "d". For "/tmp/pic.tar.gz": %id "/tmp/", %if "pic.tar", %ie "gz". An empty Path makes
  // %id empty instead of "./".
  S.replace(Prefix + u'd', Path.isEmpty() ? QString() : Folder);
  S.replace(Prefix + u'f', Info.completeBaseName());
  S.replace(Prefix + u'e', Info.suffix());
  S.replace(Prefix, Path);
}

QString ReadKey(const TIniFile& Ini, const char* Key) {
  return Ini.ReadString(LinkSection, QString::fromLatin1(Key), QString());
}

// The about text, "<\n>" standing for a line break.
QString AboutText(const TIniFile& Ini, const QString& Program) {
  QString About = ReadKey(Ini, "About");
  About.replace(QStringLiteral("<\\n>"), QStringLiteral("\r"));
  // With no About key the program's file name is shown.
  return About.isEmpty() ? QFileInfo(Program).fileName() : About;
}

QString CaptionOf(const TIniFile& Ini, const QString& File) {
  const QString Caption = ReadKey(Ini, "Caption");
  // With no Caption key the description file's base name, such as "MyFilter3", is used.
  return Caption.isEmpty() ? QFileInfo(File).completeBaseName() : Caption;
}

// The modification time to the precision the file system keeps.
QDateTime Modified(const QString& FileName) { return QFileInfo(FileName).fileTime(QFileDevice::FileModificationTime); }

// An existing Target moved out of the way, under a hidden name of its own
// in its folder, while a program writes a new one; put back unless a new
// one came. Nothing is moved when Target does not exist.
class TSetAside {
public:
  explicit TSetAside(const QString& Target) : FTarget(Target) {
    if (!QFileInfo::exists(Target)) return;
    const QFileInfo Info(Target);
    // A fresh name reserved in the same folder, then taken by the rename.
    QTemporaryFile Reserved(Info.path() + QStringLiteral("/.") + Info.fileName() + QStringLiteral(".XXXXXX"));
    Reserved.setAutoRemove(false);
    if (!Reserved.open()) {
      FFailed = true;
      return;
    }
    FAside = Reserved.fileName();
    Reserved.close();
    // If the rename fails, the reserved file is removed and Failed set, so the caller does not run
    // the program over the existing target.
    if (::rename(QFile::encodeName(Target).constData(), QFile::encodeName(FAside).constData()) != 0) {
      QFile::remove(FAside);
      FAside.clear();
      FFailed = true;
    }
  }
  ~TSetAside() {
    if (FAside.isEmpty()) return;
    // A file now at Target means the program wrote a new one, so the old copy is dropped;
    // otherwise the old file is renamed back.
    if (QFileInfo(FTarget).isFile())
      QFile::remove(FAside);
    else
      ::rename(QFile::encodeName(FAside).constData(), QFile::encodeName(FTarget).constData());
  }
  TSetAside(const TSetAside&) = delete;
  TSetAside& operator=(const TSetAside&) = delete;
  // The existing target could not be moved: the program must not run.
  bool Failed() const { return FFailed; }

private:
  QString FTarget, FAside;
  bool FFailed = false;
};

} // namespace

QString ExpandPluginPath(const QString& Value, const QString& DescriptionDir, const QString& ProgramDir) {
  QString S = Value;
  // The folder macro counts with the delimiter that follows it, either one.
  const qsizetype Back = S.indexOf(QStringLiteral("%plugins64%\\"), 0, Qt::CaseInsensitive);
  const qsizetype Slash = S.indexOf(QStringLiteral("%plugins64%/"), 0, Qt::CaseInsensitive);
  // The earlier of the two forms is taken. Length 12 is the macro plus its delimiter, which
  // DescriptionDir's own trailing '/' replaces: "%PLUGINS64%\foo\a.exe" becomes DescriptionDir +
  // "foo/a.exe".
  const qsizetype At = Back < 0 ? Slash : (Slash < 0 ? Back : std::min(Back, Slash));
  if (At >= 0) S.replace(At, 12, DescriptionDir);
  ReplaceFirst(S, QStringLiteral("%lumaretique%"), ProgramDir);
  ReplaceFirst(S, QStringLiteral("%programfiles%"), qEnvironmentVariable("PROGRAMFILES"));
  ReplaceFirst(S, QStringLiteral("%userprofile%"), qEnvironmentVariable("USERPROFILE", qEnvironmentVariable("HOME")));
  // Runs after the macros, so backslashes coming from environment values become '/' as well.
  S.replace(u'\\', u'/');
  return S;
}

QString ReplaceIOParams(const QString& Template, const QString& Input, const QString& Output) {
  QString S = Template;
  if (S.isEmpty()) return S;
  ReplacePathMacros(S, u'i', Input);
  ReplacePathMacros(S, u'o', Output);
  return S;
}

QString FilterCommandLine(const QString& Params, const QString& FileName) {
  if (Params.isEmpty()) return Quoted(FileName);
  QString S = Params;
  // FileName is inserted unquoted, and "%f" is matched case-sensitively.
  return S.replace(QStringLiteral("%f"), FileName);
}

bool FormatListHasExt(const QString& List, const QString& FileName) {
  const QString Suffix = QFileInfo(FileName).suffix();
  if (Suffix.isEmpty()) return false;
  const QString Ext = u'.' + Suffix.toLower();
  // List is searched case-sensitively for the lower-cased extension; ImageFormats is lower-cased
  // at load. ".jpg;.jpeg" with "x.JPEG": ".jpeg" is found at 5, End 10 is the list's size, so
  // true.
  const qsizetype At = List.indexOf(Ext);
  if (At < 0) return false;
  const qsizetype End = At + Ext.size();
  return End == List.size() || List.at(End) == u';';
}

QString SwapFilePath(const QString& SwapMode, const QString& Input) {
  const bool Jpeg = SwapMode.left(3).toLower() == QLatin1String("jpg");
  const QString Folder = UserPrivateFolder();
  // Without a private folder the default is empty, and a short SwapMode then yields no swap file
  // at all.
  const QString Default = Folder.isEmpty() ? QString()
                                           : Folder + QStringLiteral("/LumaretiquePluginSwap") +
                                                 (Jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png"));
  if (SwapMode.size() <= 4) return Default;
  // mid(4) drops the four leading characters: "png:%id%if.png" with Input "/d/a.raw" gives
  // "/d/a.png".
  return ReplaceIOParams(SwapMode.mid(4), Input, Default);
}

bool DescriptionBool(const QString& Value, bool Default) {
  const QString V = Value.toLower();
  if (V == QLatin1String("0") || V == QLatin1String("false")) return false;
  if (V == QLatin1String("1") || V == QLatin1String("true")) return true;
  return Default;
}

bool RunExeAndWait(const QString& Exe, const QString& Parameters, bool) {
  QProcess Process;
  Process.setProgram(Exe);
  // Double quotes group words, so quoted paths containing spaces stay one argument.
  Process.setArguments(QProcess::splitCommand(Parameters));
  // The program's output is not the editor's: it goes where the editor's goes.
  Process.setProcessChannelMode(QProcess::ForwardedChannels);
  Process.start();
  if (!Process.waitForStarted()) return false;
  // waitForFinished also returns false once the process is no longer running, so the state check
  // stops the loop; otherwise events are pumped every 333 ms so the window keeps responding.
  while (!Process.waitForFinished(WaitStepMs)) {
    if (Process.state() == QProcess::NotRunning) break;
    PumpEvents();
  }
  // Reached whatever the exit code.
  return true;
}

// ---- TExeModules ----------------------------------------------------------------

TExeModules::TExeModules(const QString& ProgramDir)
    : FProgramDir(ProgramDir), FDescriptionDir(ProgramDir + QStringLiteral("Plugins_64/")), FRunExe(RunExeAndWait) {}

QString TExeModules::DescriptionFile(const char* Template, int N) const {
  // "MyFilter%d.ini" with N 3 gives DescriptionDir + "MyFilter3.ini".
  return FDescriptionDir + QString::asprintf(Template, N);
}

QString TExeModules::ReadProgram(const QString& File) const {
  if (!QFileInfo(File).isFile()) return {};
  const QString Exe = ExpandPluginPath(ReadKey(TIniFile(File), "ExeFilename"), FDescriptionDir, FProgramDir);
  // An ExeFilename naming no existing file leaves the slot unloaded.
  return !Exe.isEmpty() && QFileInfo(Exe).isFile() ? Exe : QString();
}

bool TExeModules::LoadFilterPlugin(int N) {
  // Index clamps N: 0 or less uses slot 1, above 7 uses slot 7.
  TFilterPluginData& Slot = FFilters[Index(N)];
  // Cleared first, so a failed load leaves an empty slot, which the Available methods read again
  // on the next ask.
  Slot = TFilterPluginData();
  QString File = DescriptionFile("MyFilter%d.ini", Index(N) + 1);
  // "MyPlugin%d.ini" is read only when "MyFilter%d.ini" is missing.
  if (!QFileInfo(File).isFile()) File = DescriptionFile("MyPlugin%d.ini", Index(N) + 1);
  const QString Exe = ReadProgram(File);
  if (Exe.isEmpty()) return false;
  const TIniFile Ini(File);
  Slot.ExeFilename = Exe;
  Slot.Caption = CaptionOf(Ini, File);
  Slot.Msg = AboutText(Ini, Exe);
  Slot.ExeParams = ReadKey(Ini, "ExeParams");
  Slot.AlphaChannel = DescriptionBool(ReadKey(Ini, "AlphaChannel"), false);
  // Filters default to showing their window; import and export slots default HideWindow to true.
  Slot.HideWindow = DescriptionBool(ReadKey(Ini, "HideWindow"), false);
  return true;
}

bool TExeModules::LoadImportExport(TImportPluginData& Slot, const QString& File) {
  Slot = TImportPluginData();
  const QString Exe = ReadProgram(File);
  if (Exe.isEmpty()) return false;
  const TIniFile Ini(File);
  Slot.ExeFilename = Exe;
  Slot.ImageFormats = ReadKey(Ini, "ImageFormats").toLower();
  Slot.ExeParams = ReadKey(Ini, "ExeParams");
  Slot.SwapMode = ReadKey(Ini, "SwapMode");
  Slot.Caption = CaptionOf(Ini, File);
  Slot.Msg = AboutText(Ini, Exe);
  Slot.HideWindow = DescriptionBool(ReadKey(Ini, "HideWindow"), true);
  return true;
}

bool TExeModules::LoadImportPlugin(int N) {
  const bool Loaded = LoadImportExport(FImports[Index(N)], DescriptionFile("MyImport%d.ini", Index(N) + 1));
  // Becomes true at the first successful import load and is never cleared here.
  FImportLoaded = FImportLoaded || Loaded;
  return Loaded;
}

bool TExeModules::LoadExportPlugin(int N) {
  const bool Loaded = LoadImportExport(FExports[Index(N)], DescriptionFile("MyExport%d.ini", Index(N) + 1));
  FExportLoaded = FExportLoaded || Loaded;
  return Loaded;
}

// The || short-circuits, so a loaded slot is not read again.
bool TExeModules::FilterPluginAvailable(int N) { return !FilterSlot(N).ExeFilename.isEmpty() || LoadFilterPlugin(N); }

bool TExeModules::ImportPluginAvailable(int N) { return !ImportSlot(N).ExeFilename.isEmpty() || LoadImportPlugin(N); }

bool TExeModules::CurrentFilterPluginAvailable() { return FilterPluginAvailable(FCurrentFilter); }

QString TExeModules::CurrentFilterPluginCaption() const {
  return EllipsisEnd(FilterSlot(FCurrentFilter).Caption, CaptionLength);
}

QString TExeModules::CurrentFilterPluginAbout() const { return FilterSlot(FCurrentFilter).Msg; }
bool TExeModules::CurrentFilterPluginAlpha() const { return FilterSlot(FCurrentFilter).AlphaChannel; }
bool TExeModules::CurrentFilterPluginVisible() const { return !FilterSlot(FCurrentFilter).HideWindow; }

bool TExeModules::RunCurrentFilterPlugin(const QString& FileName) {
  const TFilterPluginData& Slot = FilterSlot(FCurrentFilter);
  return !Slot.ExeFilename.isEmpty() && RunFilterExe(Slot.ExeFilename, Slot.ExeParams, FileName, Slot.HideWindow);
}

bool TExeModules::RunFilterExe(const QString& Exe, const QString& Params, const QString& FileName, bool Hide) {
  const QDateTime Before = Modified(FileName);
  const bool Started = FRunExe(Exe, FilterCommandLine(Params, FileName), Hide);
  // Started and a modification time different from before counts as success; an untouched file
  // counts as cancelled.
  return Started && Modified(FileName) != Before;
}

QString TExeModules::ImportExportCaption(const TImportPluginData& Slot) {
  if (Slot.Caption.isEmpty()) return {};
  // Caption "Raw" with ".cr2;.nef" gives "Raw (.cr2;.nef)", shortened at the end to 50 characters.
  return EllipsisEnd(Slot.Caption + QStringLiteral(" (") + Slot.ImageFormats + u')', CaptionLength);
}

bool TExeModules::CurrentImportPluginAvailable() { return ImportPluginAvailable(FCurrentImport); }

QString TExeModules::CurrentImportPluginCaption() const { return ImportExportCaption(ImportSlot(FCurrentImport)); }
QString TExeModules::CurrentImportPluginAbout() const { return ImportSlot(FCurrentImport).Msg; }

QString TExeModules::Mask(const TImportPluginData& Slot) {
  QString S = Slot.ImageFormats;
  // ".cr2;.nef" becomes "*.cr2;*.nef".
  return S.replace(u'.', QStringLiteral("*."));
}

QString TExeModules::ImportPluginMasks() const {
  if (!FImportLoaded) return {};
  QStringList Masks;
  for (const TImportPluginData& Slot : FImports)
    if (const QString M = Mask(Slot); !M.isEmpty()) Masks << M;
  return Masks.join(u';');
}

QString TExeModules::Filters(const std::array<TImportPluginData, ExeModuleSlots>& Slots) {
  QStringList Entries;
  for (const TImportPluginData& Slot : Slots)
    if (const QString M = Mask(Slot); !M.isEmpty()) Entries << Slot.Caption + u'|' + M;
  return Entries.join(u'|');
}

QString TExeModules::ImportPluginFilters() const { return Filters(FImports); }

int TExeModules::FindSlot(const std::array<TImportPluginData, ExeModuleSlots>& Slots, const QString& FileName) {
  for (int N = 1; N <= ExeModuleSlots; ++N)
    if (!Slots[N - 1].ExeFilename.isEmpty() && FormatListHasExt(Slots[N - 1].ImageFormats, FileName)) return N;
  return 0;
}

int TExeModules::FindImportPlugin(const QString& FileName) {
  const int N = FImportLoaded ? FindSlot(FImports, FileName) : 0;
  // The current slot changes only on a match.
  if (N > 0) FCurrentImport = N;
  return N;
}

QString TExeModules::ImportWithPlugin(int N, const QString& FileName) {
  const TImportPluginData& Slot = ImportSlot(N);
  if (Slot.ExeFilename.isEmpty()) return {};
  const QString Swap = SwapFilePath(Slot.SwapMode, FileName);
  // Without a swap path the program is not run.
  if (Swap.isEmpty()) return {};
  // What stood under the name goes (a link itself, not what it points to).
  QFile::remove(Swap);
  // Returns Swap whenever the program started, without checking that it wrote the file.
  return FRunExe(Slot.ExeFilename, IOCommandLine(Slot.ExeParams, FileName, Swap), Slot.HideWindow) ? Swap : QString();
}

bool TExeModules::CurrentExportPluginAvailable() {
  return !ExportSlot(FCurrentExport).ExeFilename.isEmpty() || LoadExportPlugin(FCurrentExport);
}

QString TExeModules::CurrentExportPluginCaption() const { return ImportExportCaption(ExportSlot(FCurrentExport)); }
QString TExeModules::CurrentExportPluginAbout() const { return ExportSlot(FCurrentExport).Msg; }
QString TExeModules::ExportPluginFilters() const { return Filters(FExports); }

int TExeModules::FindExportPlugin(const QString& FileName) {
  const int N = FExportLoaded ? FindSlot(FExports, FileName) : 0;
  if (N > 0) FCurrentExport = N;
  return N;
}

QString TExeModules::CurrentExportSwapPath() const {
  // Input is empty, so any input macros in the SwapMode template become empty.
  return SwapFilePath(ExportSlot(FCurrentExport).SwapMode, QString());
}

bool TExeModules::ExportWithCurrentPlugin(const QString& SwapPath, const QString& Target) {
  const TImportPluginData& Slot = ExportSlot(FCurrentExport);
  if (Slot.ExeFilename.isEmpty()) return false;
  // Old lives until after the return value is computed, so the isFile check sees the program's
  // output before the destructor restores or drops the old file.
  const TSetAside Old(Target);
  if (Old.Failed()) return false;
  // The program is always started with Hide true, whatever the slot says.
  return FRunExe(Slot.ExeFilename, IOCommandLine(Slot.ExeParams, SwapPath, Target), true) &&
         QFileInfo(Target).isFile();
}
