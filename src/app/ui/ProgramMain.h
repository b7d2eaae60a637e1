// The program's start-up: the process-wide values set before the main window
// exists, the choice and application of the visual style, and the main block
// that runs the application. Depends on the command line and settings of
// app/, the visual styles and DPI helpers of ui/, QtWidgets; used by main.cpp
// and the main window.
#pragma once

#include "app/CommandLine.h"

#include <QString>
#include <QStringList>

#include <functional>

class QIcon;
class QWidget;

struct TStartupState {
  QString ProgramDir;  // the executable's folder, with a trailing '/'
  QString MainIniFile; // the main settings file
  TCommandLineOptions Options;
  QStringList Params; // the parameters, without the program name
  bool SystemStyleAtStart = true;
  bool TranslationLoaded = false;
  // This start uses the splash window: cleared when the settings say
  // "SplashScreen=0".
  bool ShowSplash = true;
};

// The values of this run, set by InitApplication.
TStartupState& Startup();

// The style name when the settings name none: by system version and dark
// mode.
QString DefaultStyleName(bool Dark);
// The desktop prefers dark applications (its colour scheme, else its GTK
// theme).
bool IsDarkAppsTheme();
// Reads "Skin" of the main settings file and makes that style (or the
// default one) the active style when it is registered, the look of the whole
// application (the system's own look otherwise); derives the interface
// colours from a custom style.
void ApplySkin(const QString& MainIniFile);

// Title, command line, settings file name, style and the dialog font of the
// settings ("DefaultFont"), in that order; Params without the program name.
void InitApplication(const QStringList& Params, const QString& ProgramDir);

// The program's own icon, in every size it ships; the application's icon and
// so every window's, the image windows' included.
QIcon ProgramIcon();

// The C library's heaps shared by every thread, as the program runs (a
// process under a limit on its address space that starts threads without
// it loses 64 MB of room to each); ProgramMain calls it first.
void ShareThreadHeaps() noexcept;

// The main block: the application, the main window, the message loop. The
// caller may hook the window before it is shown (closing on signals).
int ProgramMain(int& Argc, char** Argv, const std::function<void(QWidget&)>& OnMainWindow);
