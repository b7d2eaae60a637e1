/*
 * Finds the three companion programs in the "Plugins/" folder under the program folder, builds
 * their command lines and hands them to a caller-supplied starter. Find is the shared look-up: it
 * remembers a path only once the file exists, so a missing program is looked for again on every
 * call. CircleTextAvailable reads the menu caption only on the call that first finds the program.
 */
#include "extensions/CompanionPrograms.h"

#include "platform/DesktopEntry.h"
#include "platform/IniFile.h"

#include <QFileInfo>

namespace {

// The bridge's and the own scanning program's command line.
QString WindowLanguageIni(int64_t Window, const QString& Language, const QString& SettingsFile) {
  // The two-argument arg fills %2 and %3 in one pass, so a '%' sequence inside Language is never
  // taken for a placeholder; Window 42, "fr", "/a/b.ini" gives -hwnd=42 -lng=fr -ini="/a/b.ini".
  return QStringLiteral("-hwnd=%1 -lng=%2 -ini=\"%3\"").arg(Window).arg(Language, SettingsFile);
}

} // namespace

bool IsTwainHelper(const QString& Path) {
  return QFileInfo(Path).fileName().compare(QLatin1String(TwainProgramName), Qt::CaseInsensitive) == 0;
}

bool IsExeOrShortcut(const QString& Path) {
  if (Path.isEmpty()) return false;
  const QFileInfo Info(Path);
  if (!Info.isFile()) return false;
  // A desktop entry counts only when it yields a command, and it is tested before the extension
  // and executable checks, so an executable ".desktop" file with no Exec line is still refused.
  if (IsDesktopEntryName(Path)) return !DesktopEntryCommand(Path, {}).isEmpty();
  const QString Ext = Info.suffix().toLower();
  return Ext == QLatin1String("exe") || Ext == QLatin1String("lnk") || Info.isExecutable();
}

QString TCompanionPrograms::Find(QString& Remembered, const char* Name) const {
  if (Remembered.isEmpty()) {
    const QString Path = FFolder + QLatin1String(Name);
    if (QFileInfo(Path).isFile()) Remembered = Path;
  }
  return Remembered;
}

bool TCompanionPrograms::BridgeAvailable() { return !Find(FBridge, BridgeProgramName).isEmpty(); }

QString TCompanionPrograms::TwainHelperPath() { return Find(FTwain, TwainProgramName); }

bool TCompanionPrograms::CircleTextAvailable(const QString& Language) {
  // Taken before Find fills FCircleText, so the caption is read only when the program is first
  // found; a later call with another Language keeps the first caption.
  const bool Known = !FCircleText.isEmpty();
  if (Find(FCircleText, CircleTextProgramName).isEmpty()) return false;
  if (!Known) {
    const QFileInfo Program(FCircleText);
    const TIniFile Lng(Program.path() + u'/' + Program.completeBaseName() + QStringLiteral(".lng"));
    FCircleCaption = Lng.ReadString(Language, QStringLiteral("Caption"), QString());
    if (FCircleCaption.isEmpty()) FCircleCaption = QStringLiteral("Texte en cercle");
  }
  return true;
}

bool TCompanionPrograms::RunBridge(int64_t Window, const QString& Language, const QString& SettingsFile,
                                   const TStart& Start) {
  return BridgeAvailable() && Start(FBridge, WindowLanguageIni(Window, Language, SettingsFile));
}

bool TCompanionPrograms::RunTwain(const QString& Program, bool Gui, int64_t Window, const QString& Language,
                                  const QString& SettingsFile, const TStart& Start) {
  // Any other scanning program is started with an empty command line.
  if (!IsTwainHelper(Program)) return Start(Program, QString());
  return Start(Program, (Gui ? QStringLiteral("-gui ") : QString()) + WindowLanguageIni(Window, Language, SettingsFile));
}

bool TCompanionPrograms::LaunchCircleText(int64_t Window, const QString& Language, const TStart& Start) {
  return CircleTextAvailable(Language) && Start(FCircleText, QStringLiteral("-hwnd=%1 -lng=%2").arg(Window).arg(Language));
}
