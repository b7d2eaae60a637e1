#include "app/ui/ProgramMain.h"

#include "app/ui/MainForm.h"
#include "files/FileAssociation.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/Beep.h"
#include "platform/DesktopColorScheme.h"
#include "platform/IniFile.h"
#include "platform/MemoryRoom.h"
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

#include <cstdio>
#include <exception>
#include <new>

#include <malloc.h>

namespace {
// The style chosen at start-up, reported with the start-up's messages.
Q_LOGGING_CATEGORY(LogStyle, "lumaretique.startup", QtWarningMsg)

// Measured with the release program under address-space limits on X11:
// from here, where its libraries take about 90 MB, the application (the
// window system's libraries, their threads and the shared heaps) and the
// main window take about 230 MB more up to the first paint, and a file
// dialog opened then about 10 MB; the start needs this much, which leaves
// room for a larger screen's buffers. Below it, the start ends before
// anything can fail inside those libraries.
constexpr int64_t StartRoom = int64_t(320) << 20;

// The one line a start that could not make its main window leaves, in the
// words of the program's messages (no dialog can say it, since windows are
// what cannot be made): memory that ran out says so, any other failure what
// it was. The line for memory is made at the start: by the time memory runs
// out, making it could fail too.
QByteArray MainWindowFailedLine(const std::exception_ptr& Error) {
  QString What = Tr(TrId::GetSysMsgNoMemory);
  try {
    if (Error) std::rethrow_exception(Error);
  } catch (const std::bad_alloc&) {
  } catch (const std::exception& E) {
    What = QString::fromUtf8(E.what());
  } catch (...) {
    What.clear();
  }
  if (What.isEmpty()) What = Tr(TrId::GetOeMsgUnexpectedError);
  return QStringLiteral("lumaretique : %1\n").arg(What).toUtf8();
}

void MainWindowFailed(const std::exception_ptr& Error, const QByteArray& NoMemoryLine) noexcept {
  QByteArray Line = NoMemoryLine;
  try {
    if (Error) Line = MainWindowFailedLine(Error);
  } catch (...) {
  }
  std::fputs(Line.constData(), stderr);
}
} // namespace

// Two heaps for every thread: each thread's own would reserve 64 MB of
// address space (700 MB before any picture). Shared, they keep their freed
// top up to the library's own largest thresholds: trimmed, a filter's bands
// faulted their buffers in again (half again as slow).
void ShareThreadHeaps() noexcept {
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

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
  // Before any thread exists: a thread keeps the heap it was given.
  ShareThreadHeaps();
  const QByteArray NoMemoryLine = MainWindowFailedLine(nullptr);
  // The window system's libraries do not survive memory running out in
  // them (a thread not started, an allocation failed inside GLib): without
  // the room they and the main window need, the start ends before them.
  if (AddressSpaceRoom() < StartRoom) {
    MainWindowFailed(nullptr, NoMemoryLine);
    return 1;
  }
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
  std::exception_ptr StartFailure;
  try {
    TMainForm Form(Startup());
    // A later start handed its command line to the first instance: it ends
    // at once, with no window.
    if (Form.FlagOneInstanceExit) {
      SetFileErrorHandler(Previous);
      return 0;
    }
    // Until the first paint's work is done, a failure ends the start: a
    // window that cannot paint is of no use, and no message could be shown.
    App.SetErrorReporter(&Form, [&Form, &StartFailure](std::exception_ptr Error) {
      if (Form.StartupOver()) return Form.ReportFailure(Error);
      if (!StartFailure) StartFailure = Error;
      QCoreApplication::exit(1);
    });
    if (OnMainWindow) OnMainWindow(Form);
    Form.show();
    if (!StartFailure) Result = QApplication::exec();
  } catch (...) {
    StartFailure = std::current_exception();
  }
  SetFileErrorHandler(Previous);
  if (!StartFailure) return Result;
  MainWindowFailed(StartFailure, NoMemoryLine);
  return 1;
}
