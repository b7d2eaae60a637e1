#include "app/ui/ProgramMain.h"

#include "app/ui/MainForm.h"
#include "files/FileAssociation.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/Beep.h"
#include "platform/DesktopColorScheme.h"
#include "platform/IniFile.h"
#include "platform/PrivateFolder.h"
#include "platform/QtImageThreads.h"
#include "raster/DataFileError.h"
#include "raster/RandomGen.h"
#include "ui/Application.h"
#include "ui/DlgColors.h"
#include "ui/DlgEx.h"
#include "ui/MsgDlg.h"
#include "ui/StyleLook.h"
#include "ui/UtilsDPI.h"
#include "ui/VisualStyles.h"
#include "ui/WinVersion.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>

namespace {
// The style chosen at start-up, reported with the start-up's messages.
Q_LOGGING_CATEGORY(LogStyle, "lumaretique.startup", QtWarningMsg)
} // namespace

QIcon ProgramIcon() {
  static const QIcon Icon = [] {
    QIcon Made;
    for (const QString& File : ProgramIconFiles()) Made.addFile(File);
    return Made;
  }();
  return Icon;
}

TStartupState& Startup() {
  static TStartupState State;
  return State;
}

bool IsDarkAppsTheme() { return DesktopPrefersDark(); }

QString DefaultStyleName(bool Dark) {
  if (IsWin11) return Dark ? QStringLiteral("Windows11 Dark") : QStringLiteral("Windows11 Light");
  if (IsWin10) return Dark ? QStringLiteral("Windows10 Carbon") : QStringLiteral("Windows10");
  return QStringLiteral("Slate Classico");
}

void ApplySkin(const QString& MainIniFile) {
  QString Name =
      TIniFile(MainIniFile).ReadString(QStringLiteral("Params"), QStringLiteral("Skin"), QStringLiteral("ERR"));
  if (Name.isEmpty() || Name == QLatin1String("ERR")) Name = DefaultStyleName(IsDarkAppsTheme());
  if (StyleExists(Name)) SetActiveStyle(Name);
  ApplyActiveStyle();
  if (!IsSystemStyle()) InitStyleColors();
  Startup().SystemStyleAtStart = IsSystemStyle();
  qCInfo(LogStyle, "style %s", qUtf8Printable(ActiveStyle().Name));
}

void InitApplication(const QStringList& Params, const QString& ProgramDir) {
  TStartupState& State = Startup();
  QApplication::setApplicationName(QStringLiteral("Lumaretique 11"));
  State.ProgramDir = ProgramDir;
  State.Params = Params;
  Randomize();
  State.Options = ParseCommandLine(Params);
  State.MainIniFile = InitIniFileName(State.Options, ProgramDir, UserConfigFolder());
  if (!State.Options.IniPathOption.isEmpty() && State.MainIniFile != State.Options.IniPathOption &&
      !State.Options.LocalIniOption)
    ShowMsgDlg(Format(Tr(TrId::GetTrDlgIniIsFolder), {State.Options.IniPathOption, State.MainIniFile}), mdkWarning,
               {mdbOk});
  ApplySkin(State.MainIniFile);
  // Qt's own scaling is off: the layout scales by the screen's resolution.
  FollowScreenResolution();
  // The dialog font of the settings, before any window takes its font.
  const QString Font = TIniFile(State.MainIniFile)
                           .ReadString(QStringLiteral("Params"), QStringLiteral("DefaultFont"), QStringLiteral("ERR"));
  if (Font != QLatin1String("ERR")) SetDialogFontName(Font);
}

int ProgramMain(int& Argc, char** Argv, const std::function<void(QWidget&)>& OnMainWindow) {
  if (!IsWinVista) return 0;
  SetBeepSound(&QApplication::beep);
  MakeProcessDPIAware();
  DropRelativeRuntimeFolder();
  TApplication App(Argc, Argv);
  StartQtImageThreads();
  QStringList Params = QApplication::arguments();
  if (!Params.isEmpty()) Params.removeFirst();
  InitApplication(Params, QApplication::applicationDirPath() + QLatin1Char('/'));
  const TFileErrorHandler Previous =
      SetFileErrorHandler([](const QString& Message) { ShowMsgDlg(Message, mdkError, {mdbOk}, QString()); });
  int Result = 0;
  {
    TMainForm Form(Startup());
    // A later start handed its command line to the first instance: it ends
    // at once, with no window.
    if (Form.FlagOneInstanceExit) {
      SetFileErrorHandler(Previous);
      return 0;
    }
    if (OnMainWindow) OnMainWindow(Form);
    Form.show();
    Result = QApplication::exec();
  }
  SetFileErrorHandler(Previous);
  return Result;
}
