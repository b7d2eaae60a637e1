// The main window's start-up services in the order its creation runs them
// (the single-instance gate and the splash window come before): the data
// folders, the tool cursors and the language module before the menus are
// built; the module libraries, the FreeImage binding and the 8BF filters
// once the settings are read; the menus drawn by the program when the
// system style is on.
#include "app/MainMenuTable.h"
#include "app/StatusProgress.h"
#include "app/ui/Cursors.h"
#include "app/ui/MainForm.h"
#include "app/ui/ProgramsHost.h"
#include "files/FreeImage.h"
#include "files/FreeMetadata.h"
#include "i18n/InterfaceLocale.h"
#include "raster/FoncUtils.h"
#include "ui/DlgColors.h"
#include "platform/SafeFile.h"
#include "ui/OwnerDrawMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

void TMainForm::InitStartupServices() {
  // What saves killed in the last session left behind goes first; this
  // session's saves are noted in the same record.
  const QString ConfigFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(ConfigFolder);
  SetSafeFileRecord(ConfigFolder + QStringLiteral("/SaveFolders.lst"));
  RemoveKilledSaveLeftovers();

  FDataFolders = InitDataFolders(FState.ProgramDir);
  FSettings.ChargerPlugins = FDataFolders.ChargerPlugins;
  FSettings.PS8bfDir = FDataFolders.PS8bfDir;

  LoadToolCursors();

  // The language module, before any caption is set (a module that asks for
  // inches makes them the default print unit through TrPrintUnit); the
  // splash names each file examined.
  FState.TranslationLoaded = LoadLanguageModule(FState.ProgramDir, [this](const QString& File) { SplashAction(File); });
  Startup().TranslationLoaded = FState.TranslationLoaded;
  // Dates, sizes and decimals are written in the interface's language, not
  // the system's; number fields read "." and "," alike.
  QLocale::setDefault(InterfaceLocale());
}

void TMainForm::LoadModules() {
  // The module toolbar is kept only when a module gave it a button.
  FlagPlugins = false;
  HideModuleMenus();
  if (!FState.Options.NoModulesOption && ScanModules(FDataFolders.PluginDir) > 0)
    FlagPlugins = FillModuleToolBar(ToolBar(4)) > 0;
  MenuItem(QStringLiteral("MenuAffichageBarrePlugins"))->setChecked(FlagPlugins && FSettings.PluginsBar);
  // The image library's settings, whichever library reads the files.
  ::PreserveExif = FSettings.PreserveExif;
  ::AutoToneMap = FSettings.AutoToneMap;
  if (FState.Options.NoModulesOption) return;
  // FreeImage is looked for in the module folder only, never elsewhere.
  if (!FDataFolders.PluginDir.isEmpty() && StartFreeImage(false, FDataFolders.PluginDir)) {
    // Its About entry under Help > "A propos des modules", tag 3.
    AddAboutItem(*this, this, QStringLiteral("FreeImage"),
                 QStringLiteral("FreeImage is a free open source image library.\rhttps://freeimage.sourceforge.io"), 3)
        ->setObjectName(QStringLiteral("MenuAboutFreeImage"));
  }
  ExifSoftware = "Lumaretique 11";
  SplashAction(Tr(TrId::GetTrLbl8bf));
  Setup8bfMenus(FDataFolders.PluginDir, FSettings.PS8bfDir);
}

void TMainForm::PreparerMenus() {
  CreateImageLists();
  PreparerMainMenu();
  for (const char* Name : PopupMenuNames()) PreparerPopupMenu(MenuNamed(QString::fromLatin1(Name)));
}

void TMainForm::PreparerMainMenu() {
  // Each menu item of a toolbar button's command shows the button's image
  // of ImgListBig (and of ImgListDisabled when it is disabled).
  for (QToolBar* Bar : FToolBars)
    for (QAction* Button : Bar->actions())
      if (QAction* Command = MenuItem(Button->property("Command").toString());
          Command && Button->property("Glyph").isValid())
        Command->setIcon(Button->icon());
  // A custom style draws the menus itself, with the items' images.
  if (!FState.SystemStyleAtStart) return;
  SetMenuIconSize(ImgListBig.empty() ? 19 : ImgListBig.front().width());
  SetMenuColors(clDlgHighlight);
  OwnerDrawMainMenu(menuBar(), false);
  // The bar's own entries stay plain captions drawn by the system.
  SetMenuBarTextItems(menuBar());
}

void TMainForm::PreparerPopupMenu(QMenu* Menu) {
  if (FState.SystemStyleAtStart) OwnerDrawMenu(Menu);
}
