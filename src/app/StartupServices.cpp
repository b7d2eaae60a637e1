/*
 * Resolves the folders the program reads its data from, picks where saves go, loads the language
 * module and installs Qt's own translations, and registers the executable for the own file types.
 * LoadLanguageModule runs its steps in a fixed order: it records whether a module loaded, then
 * rebuilds the derived strings, then applies the interface language.
 */
#include "app/StartupServices.h"

#include "files/FileAssociation.h"
#include "i18n/InterfaceLocale.h"
#include "i18n/LibLang.h"
#include "i18n/LoadDLLTranslation.h"
#include "i18n/TraductionMnu.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

QString SubFolder(const QString& ProgramDir, const char* Name, const QString& Fallback) {
  const QString Folder = QDir(ProgramDir).filePath(QString::fromLatin1(Name));
  return QFileInfo(Folder).isDir() ? Folder : Fallback;
}

} // namespace

TDataFolders InitDataFolders(const QString& ProgramDir) {
  QString Program = ProgramDir;
  while (Program.size() > 1 && Program.endsWith(QLatin1Char('/'))) Program.chop(1);
  TDataFolders F;
  F.SelDir = SubFolder(Program, "Selections", Program);
  F.MasqueDir = SubFolder(Program, "Masks", Program);
  // This is the only folder whose fallback is empty rather than the program folder. Without
  // Plugins_64, ChargerPlugins becomes false, and PS8bfDir, falling back to it, is empty as well.
  F.PluginDir = SubFolder(Program, "Plugins_64", QString());
  F.MotifDir = SubFolder(Program, "Patterns", Program);
  F.BrushDir = SubFolder(Program, "Brushes", Program);
  F.PS8bfDir = SubFolder(Program, "8bf_64", F.PluginDir);
  F.NozzleDir = SubFolder(Program, "Nozzles", Program);
  F.TextureDir = SubFolder(Program, "Textures", Program);
  F.PngDir = SubFolder(Program, "PngData", Program);
  F.PathDir = SubFolder(Program, "Paths", Program);
  F.DataDir = SubFolder(Program, "Data", Program);
  F.ChargerPlugins = !F.PluginDir.isEmpty();
  return F;
}

QString UserDataFolder() {
  QString Base = qEnvironmentVariable("XDG_DATA_HOME");
  if (Base.isEmpty()) Base = QDir::homePath() + QStringLiteral("/.local/share");
  return Base + QStringLiteral("/Lumaretique 11");
}

QString EnsureDataFolder(const QString& ProgramDir, const QString& Name, const QString& UserDataDir) {
  // The program folder is tried first. An existing writable folder is taken, and a missing one is
  // created. An existing read-only folder, or a file of that name, falls through to UserDataDir.
  // For example, a read-only "/opt/app/Textures" leads to "~/.local/share/Lumaretique
  // 11/Textures". Empty bases are skipped.
  for (const QString& Base : {ProgramDir, UserDataDir}) {
    if (Base.isEmpty()) continue;
    const QString Folder = QDir::cleanPath(QDir(Base).filePath(Name));
    if (QFileInfo(Folder).isDir() && QFileInfo(Folder).isWritable()) return Folder;
    if (!QFileInfo::exists(Folder) && QDir().mkpath(Folder)) return Folder;
  }
  return QString();
}

bool LoadLanguageModule(const QString& ProgramDir, const std::function<void(const QString&)>& ShowAction) {
  const bool Loaded = FindTranslationDLL(ProgramDir, ShowAction);
  SetTranslationLoaded(Loaded);
  DeriveTranslatedStrings();
  ApplyInterfaceLanguage();
  return Loaded;
}

void ApplyInterfaceLanguage() {
  // Only Qt's texts follow: the default locale stays, since numbers typed
  // and shown in the dialogs keep their decimal point.
  const QLocale Locale = InterfaceLocale();
  // Kept for the life of the application; loading replaces its texts, and a
  // language Qt has no file for (English) leaves Qt's own texts.
  static QTranslator* Translator = nullptr;
  // Created once, parented to the application and installed once; later calls only reload it. A
  // failed load is ignored and leaves the translator's texts as they were before.
  if (!Translator) {
    Translator = new QTranslator(QCoreApplication::instance());
    QCoreApplication::installTranslator(Translator);
  }
  (void)Translator->load(Locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void RegisterExeAndFileTypes() {
  SetFileTypesExeName(QCoreApplication::applicationFilePath());
  RegisterFileTypes(true);
}
