#include "app/ui/MainForm.h"

#include "app/FrameLayout.h"
#include "app/MainMenuTable.h"
#include "app/MenuState.h"
#include "app/OneInstance.h"
#include "app/StatusProgress.h"
#include "app/ui/AProposForm.h"
#include "app/ui/MainStatusBar.h"
#include "document/ui/ClipboardFields.h"
#include "document/ui/ClipboardOffer.h"
#include "extensions/BatchRun.h"
#include "extensions/ui/FullScreenHost.h"
#include "extensions/ui/Pe.h"
#include "i18n/InterfaceLocale.h"
#include "i18n/LibLang.h"
#include "i18n/TraductionMnu.h"
#include "platform/EventPump.h"
#include "raster/FoncUtils.h"
#include "ui/Application.h"
#include "ui/ColorEdit.h"
#include "ui/ColorPicker.h"
#include "ui/CompUtils.h"
#include "ui/DlgColors.h"
#include "ui/DlgEx.h"
#include "ui/DlgMain.h"
#include "ui/MsgDlg.h"
#include "ui/PaintGuard.h"
#include "ui/ShortCutHint.h"
#include "ui/SimplePanel.h"
#include "ui/SpecialEdit.h"
#include "ui/ToolbarImages.h"
#include "ui/UtilsDPI.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QHash>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QToolBar>

#include <new>

namespace {

// Off by default. "ready" tells a watching process (the start-up tests) that
// the start-up is over: the window is up, the command line's files are open.
Q_LOGGING_CATEGORY(LogStartup, "lumaretique.startup", QtWarningMsg)

// The toolbar buttons: the glyph, the menu item whose command the button
// runs (empty while that command has no menu item), and the hint's source.
struct TButtonDef {
  const char* Name;
  TGlyph Glyph;
  const char* Command;
  const char* HintItem; // a menu item whose cleaned caption is the hint
  TrId HintKey;         // else the text of this string
  bool KeyBeforeColon;  // only its part before the first ':'
  const char* Suffix;
  const char* FixedShortCut; // shown in brackets instead of the item's
  bool ShowShortCut;
};

using G = TGlyph;
constexpr TrId NoKey = TrId::GetTrStaReady;

constexpr TButtonDef ToolBar1Buttons[] = {
    {"BtnNew", G::New, "MenuFichierNouveau", "MenuFichierNouveau", NoKey, false, "", "", true},
    {"BtnOuvrir", G::Open, "MenuFichierOuvrir", "MenuFichierOuvrir", NoKey, false, "", "", true},
    {"BtnEnregistrer", G::Save, "MenuFichierEnregistrer", "MenuFichierEnregistrer", NoKey, false, "", "", true},
    {"BtnEnregistrerSous", G::SaveAs, "MenuFichierEnregistrerSous", "MenuFichierEnregistrerSous", NoKey, false, "", "",
     true},
    {"BtnImprimer", G::Print, "MenuFichierImprimer", "MenuFichierImprimer", NoKey, false, "", "", true},
    {"BtnTwain", G::Scan, "MenuTwainNumeriser", "MenuTwainNumeriser", NoKey, false, "", "", false},
    {"BtnUndo", G::Undo, "MenuEditionUndo", "MenuEditionUndo", NoKey, false, "", "", false},
    {"BtnRedo", G::Redo, "MenuEditionRedo", "MenuEditionRedo", NoKey, false, "", "", false},
    {"BtnCopier", G::Copy, "MenuEditionCopier", "MenuEditionCopier", NoKey, false, "", "", true},
    {"BtnCollerSel", G::PasteSel, "MenuEditionCollerSel", "MenuEditionCollerSel", NoKey, false, "", "", true},
    {"BtnCollerImg", G::PasteImg, "MenuEditionCollerImg", "MenuEditionCollerImg", NoKey, false, "", "", true},
    {"BtnRVB", G::ModeRGB, "MenuModeRGB", "MenuModeRGB", NoKey, false, "", "", false},
    {"BtnIndex", G::ModeIndex, "MenuModeIndex", "MenuModeIndex", NoKey, false, "", "", false},
    {"BtnTransparent", G::Transparent, "MenuImageCouleurTrans", "MenuImageCouleurTrans", NoKey, false, "", "", false},
    {"BtnRedim", G::Resize, "MenuImageRedim", "MenuImageRedim", NoKey, false, "", "", true},
    {"BtnZone", G::CanvasSize, "MenuImageZone", "MenuImageZone", NoKey, false, "", "", true},
    {"BtnSelection", G::Selection, "MenuSelSelection", "MenuSelSelection", NoKey, false, "", "", true},
    {"BtnText", G::Text, "MenuTexte", "MenuTexte", NoKey, false, "", "", true},
    {"BtnVectorialPath", G::Path, "", "MenuOutilsPath", NoKey, false, "", "", false},
    {"BtnExplore", G::Explore, "MenuExplore", "MenuExplore", NoKey, false, "", "", true},
    {"BtnAuto", G::Batch, "MenuAutomatisation", "MenuAutomatisation", NoKey, false, "", "", false},
    {"BtnParams", G::Params, "MenuParams", "MenuParams", NoKey, false, "", "", false},
};

constexpr TButtonDef ToolBar3Buttons[] = {
    {"BtnLumMoins", G::LumMinus, "", "", TrId::GetTrFmtBrightness, true, " (-)", "", false},
    {"BtnLumPlus", G::LumPlus, "", "", TrId::GetTrFmtBrightness, true, " (+)", "", false},
    {"BtnCtrMoins", G::CtrMinus, "", "MenuReglageCtr", NoKey, false, " (-)", "", false},
    {"BtnCtrPlus", G::CtrPlus, "", "MenuReglageCtr", NoKey, false, " (+)", "", false},
    {"BtnGamMoins", G::GamMinus, "", "MenuReglageGamma", NoKey, false, " (-)", "", false},
    {"BtnGamPlus", G::GamPlus, "", "MenuReglageGamma", NoKey, false, " (+)", "", false},
    {"BtnColMoins", G::ColMinus, "", "", TrId::SaturationLabel, false, " (-)", "", false},
    {"BtnColPlus", G::ColPlus, "", "", TrId::SaturationLabel, false, " (+)", "", false},
    {"BtnHistog", G::Histogram, "MenuReglageHistog", "MenuReglageHistog", NoKey, false, "", "", false},
    {"BtnReglage", G::Adjust, "MenuReglagePerso", "MenuReglage", NoKey, false, "", "", false},
    {"BtnBlancs", G::WhiteBalance, "MenuReglageBlancs", "MenuReglageBlancs", NoKey, false, "", "", false},
    {"BtnAutoNiv", G::AutoLevels, "MenuReglageNivAuto", "MenuReglageNivAuto", NoKey, false, "", "", false},
    {"BtnAutoCtr", G::AutoContrast, "MenuReglageCtrAuto", "MenuReglageCtrAuto", NoKey, false, "", "", false},
    {"BtnGris", G::Grey, "MenuReglageGris", "MenuReglageGris", NoKey, false, "", "", false},
    {"BtnSepia", G::Sepia, "MenuFiltreTeinteSepia", "MenuFiltreTeinteSepia", NoKey, false, "", "", false},
    {"BtnPhotoAncienne", G::OldPhoto, "MenuFiltreVieillir3", "MenuFiltreVieillir3", NoKey, false, "", "", false},
    {"BtnAntipoussiere", G::Dust, "MenuFiltreAntipoussiere", "MenuFiltreAntipoussiere", NoKey, false, "", "", false},
    {"BtnAdoucir", G::Soften, "MenuFiltreAdoucir", "MenuFiltreAdoucir", NoKey, false, "", "", false},
    {"BtnFlou", G::Blur, "MenuFiltreFlou", "MenuFiltreFlou", NoKey, false, "", "", false},
    {"BtnRelief", G::Relief, "MenuFiltreRelief1", "MenuFiltreRelief1", NoKey, false, "", "", false},
    {"BtnDurcir", G::Sharpen, "MenuFiltreDurcir", "MenuFiltreDurcir", NoKey, false, "", "", false},
    {"BtnReinforce", G::Reinforce, "MenuFiltreRenforcement", "MenuFiltreRenforcement", NoKey, false, "", "", false},
    {"BtnVariante", G::Variation, "MenuFiltreVariante", "MenuFiltreVariante", NoKey, false, "", "", false},
    {"BtnDegrade", G::Gradient, "MenuFiltreDegrade", "MenuFiltreDegrade", NoKey, false, "", "", false},
    {"BtnLumaMasque", G::LumaMask, "MenuLumaMasque", "MenuLumaMasque", NoKey, false, "", "", false},
    {"BtnSymVert", G::FlipVert, "", "MenuImageSymVerti", NoKey, false, "", "", false},
    {"BtnSymHorz", G::FlipHorz, "", "MenuImageSymHoriz", NoKey, false, "", "", false},
    {"BtnRotation90a", G::Rotate90a, "", "MenuImageRot270", NoKey, false, "", "", false},
    {"BtnRotation90h", G::Rotate90h, "", "MenuImageRot90", NoKey, false, "", "", false},
};

constexpr TButtonDef ToolBar2Buttons[] = {
    {"BtnZoomPlus", G::ZoomIn, "MenuZoomAvant", "MenuZoomAvant", NoKey, false, "", "+", true},
    {"BtnZoomMoins", G::ZoomOut, "MenuZoomArriere", "MenuZoomArriere", NoKey, false, "", "-", true},
    {"BtnZoom100", G::Zoom100, "MenuZoom100", "MenuZoom100", NoKey, false, "", "=", true},
    {"BtnZoomAuto", G::ZoomAuto, "MenuZoomAuto", "MenuZoomAuto", NoKey, false, "", "*", true},
    {"BtnZoomPe", G::FullScreen, "MenuZoomPe", "MenuZoomPe", NoKey, false, "", "", true},
};

// The zoom presets of the zoom edit's list, in percent.
struct TZoomPreset {
  int Percent;
  const char* Ratio;
};
constexpr TZoomPreset ZoomPresets[] = {{10, "1:10"}, {25, "1:4"},  {33, "1:3"},  {50, "1:2"},    {66, "2:3"},
                                       {75, "3:4"},  {100, "1:1"}, {200, "2:1"}, {300, "3:1"},   {400, "4:1"},
                                       {500, "5:1"}, {600, "6:1"}, {800, "8:1"}, {1200, "12:1"}, {1600, "16:1"}};

// Submenus that the table names only as a place for items made at run time.
const QSet<QString> RunTimeSubmenus = {"MenuFichierRecents", "MenuPluginImport", "MenuPluginExport",
                                       "MenuPluginImage",    "MenuPluginFiltre", "MenuPluginOutil",
                                       "MenuFiltre8bf",      "PopSelTransform",  "PopSelForme",
                                       "PopImgForme",        "PopCalqueOrdre",   "MenuPluginAPropos"};

QColor Rgb(TColor C) {
  const TColor R = ColorToRGB(C);
  return QColor(GetRValue(R), GetGValue(R), GetBValue(R));
}

int DefaultToolButtonSize(const QFont& Font) {
  const int Height = FontEditHeight(Font, true);
  return Height >= 23 ? Height + 2 : 25;
}

} // namespace

TMainForm::TMainForm(const TStartupState& State) : FState(State) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Lumaretique 11"));
  // A later start hands its command line over and ends without a window or
  // splash. The splash comes before anything else of this window is made:
  // while it waits to be shown, events run for other objects, and none may
  // reach this window half-made.
  InitOneInstance();
  if (!FlagOneInstanceExit) ShowSplashScreen();
  setAcceptDrops(true);
  // Every window of the program, this one first, shows the program's icon.
  QApplication::setWindowIcon(ProgramIcon());
  setWindowIcon(ProgramIcon());
  SetMainFormWindow(this);
  SetDialogServices(this);
  FClient = new QWidget(this);
  setCentralWidget(FClient);
  FClient->installEventFilter(this);
  FTopSeparator = new QWidget(FClient);
  FTopSeparator->setObjectName(QStringLiteral("TopSeparator"));
  FTopSeparator->setAutoFillBackground(true);
  FTopSeparator->setPalette(QPalette(Rgb(clDlgBorder)));
  FPnlOutils = new TSimplePanel(FClient);
  FPnlOutils->setObjectName(QStringLiteral("PnlOutils"));
  FPnlOutils->SetColor(clDlgPanelLight);
  FPnlPlugins = new TSimplePanel(FClient);
  FPnlPlugins->setObjectName(QStringLiteral("PnlPlugins"));
  FPnlPlugins->SetColor(clDlgPanelLight);
  FMdiArea = new QMdiArea(FClient);
  FMdiArea->setObjectName(QStringLiteral("ClientWindow"));
  FMdiArea->setBackground(Rgb(clDlgDarkWindow));
  // The workspace answers no menu request: its menu comes with a right
  // press on its empty background (FormMouseDown), and a request that an
  // image window left unanswered stops here.
  FMdiArea->setContextMenuPolicy(Qt::PreventContextMenu);
  FStatusBar = new TMainStatusBar(FClient);

  FEnv.ProgramDir = FState.ProgramDir;
  if (const QScreen* Screen = QGuiApplication::primaryScreen()) FEnv.WorkArea = Screen->availableGeometry();
  FEnv.ScreenDpi = ScreenPixelsPerInch();
  QFont MainFont = font();
  ApplyDialogFont(MainFont, 3);
  setFont(MainFont);
  FEnv.DefaultButtonHeight = DefaultToolButtonSize(MainFont);
  FSettings = DefaultMainSettings(FEnv);
  if (FlagOneInstanceExit) return;
  // The data folders, the tool cursors and the language module come before
  // the menus are captioned.
  InitStartupServices();
  // A module asking for inches makes them the default print unit; a
  // PrintUnit stored in the settings, read later, still wins.
  FEnv.PrintUnitDefault = TrPrintUnit() != 0 ? 1 : 0;
  FSettings.UniteDefautPrn = FEnv.PrintUnitDefault;

  // The form's French captions, then a language module's own; the popups'
  // clones and the hints take the final captions.
  BuildMenus();
  TranslateMainMenu();
  TranslatePopupMenus();
  BuildPopupMenus();
  BuildZoomPopup();
  BuildToolBars();
  SetMainToolbarHints();
  LoadSettings(FState.MainIniFile, FEnv, FSettings);
  DialogParams = FSettings.DialogParams;
  SetDialogsIniFile(FState.MainIniFile);
  // Every colour edit made from now on: its palette in the style's colours,
  // its custom-colour text, and black as the default colour.
  SetColorPopupColors(clDlgPanel, clDlgBorder, clDlgAccent);
  // A click on a colour edit's swatch opens the one colour dialog of the
  // program, which keeps its custom colours for the whole run.
  GlobalColorDialog = new QColorDialog(this);
  GlobalColorDialog->setOption(QColorDialog::DontUseNativeDialog);
  GlobalColorDialog->setLocale(InterfaceLocale());
  SetColorEditDefaultDialog(GlobalColorDialog);
  SetColorEditCustomText(Tr(TrId::GetDlgOtherColors));
  SetColorEditDefaultText(QStringLiteral("bidon"));
  SetColorPickerDefaultColor(clBlack);
  ApplySettings();
  ConnectCommands();
  SizeToolBars();
  LoadModules();
  // After the module menus were hidden: the outside programs show theirs.
  ConnectProgramsCommands();
  SplashAction(MenuItem(QStringLiteral("MenuParams"))->text());
  PreparerMenus();
  FPnlPlugins->setVisible(FlagPlugins && MenuItem("MenuAffichageBarrePlugins")->isChecked());

  WatchClipboard(this, [this] { UpdateClipboardButtons(); });
  UpdateClipboardButtons();
  PasteFieldsThroughClipboardOffer();
  qApp->installEventFilter(this);
  InstallApplicationHooks();
  RegisterExeAndFileTypes();
  FStatusBar->SetPanelText(0, Tr(TrId::GetTrStaReady));
  FPendingFiles = CommandLineFiles(FState.Params);
}

TMainForm::~TMainForm() {
  // A failure from here on is no longer this window's to show.
  if (auto* App = dynamic_cast<TApplication*>(QCoreApplication::instance())) App->RemoveErrorReporter(this);
  // What was handed over and still waits goes with the window: nothing
  // opens in a window being destroyed.
  FHandedOver.clear();
  // A splash the window never painted goes with it.
  CloseSplashScreen();
  ReleaseExplorer();
  ReleaseFullScreen();
  ReleasePalette();
  ReleaseFileServices();
  ReleaseLayerHooks();
  qApp->removeEventFilter(this);
  if (ProgressSink() == this) SetProgressSink(nullptr);
  if (DialogServices() == this) SetDialogServices(nullptr);
  if (MainFormWindow() == this) SetMainFormWindow(nullptr);
  if (!FlagOneInstanceExit) SaveSettings(FState.MainIniFile, FSettings);
}

QString TMainForm::TitreMenu(const QString& ItemName) const {
  const QAction* Item = MenuItem(ItemName);
  return Item ? CleanMenuCaption(Item->text()) : QString();
}

QToolBar* TMainForm::ToolBar(int Number) const { return Number >= 1 && Number <= 4 ? FToolBars[Number - 1] : nullptr; }

void TMainForm::BuildMenus() {
  const auto Entries = MainMenuEntries();
  QSet<QString> Parents(RunTimeSubmenus);
  for (const TMenuEntry& E : Entries)
    if (*E.Parent) Parents.insert(QString::fromLatin1(E.Parent));
  for (const char* Name : TopMenuNames()) {
    QMenu* Menu = menuBar()->addMenu(QString());
    Menu->setObjectName(QString::fromLatin1(Name));
    Menu->menuAction()->setObjectName(QString::fromLatin1(Name));
    FMenus.insert(QString::fromLatin1(Name), Menu);
  }
  for (const char* Name : PopupMenuNames()) {
    auto* Menu = new QMenu(this);
    Menu->setObjectName(QString::fromLatin1(Name));
    FMenus.insert(QString::fromLatin1(Name), Menu);
  }
  // First the submenus, so that an item may stand in a submenu whose row
  // comes later in the table.
  for (const TMenuEntry& E : Entries) {
    const QString Name = QString::fromLatin1(E.Name);
    if (E.Again || !*E.Parent || !Parents.contains(Name)) continue;
    auto* Menu = new QMenu(this);
    Menu->setObjectName(Name);
    Menu->menuAction()->setObjectName(Name);
    FMenus.insert(Name, Menu);
  }
  for (const TMenuEntry& E : Entries) {
    if (E.Again) continue;
    const QString Name = QString::fromLatin1(E.Name);
    QAction* Action;
    if (!*E.Parent) {
      Action = FMenus.value(Name)->menuAction();
    } else if (QMenu* Sub = FMenus.value(Name)) {
      Action = Sub->menuAction();
      FMenus.value(QString::fromLatin1(E.Parent))->addAction(Action);
    } else {
      Action = new QAction(this);
      Action->setObjectName(Name);
      Action->setEnabled(false);
      Action->setSeparator(IsSeparator(E));
      Action->setVisible(!StartsHidden(E));
      if (*E.ShortCut) Action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(E.ShortCut)));
      FMenus.value(QString::fromLatin1(E.Parent))->addAction(Action);
    }
    // A separator has no caption: a style would draw its "-".
    if (!Action->isSeparator()) Action->setText(QString::fromUtf16(E.Caption));
    Action->setProperty("Tag", E.Tag);
    FItems.insert(Name, Action);
  }
  // The items that carry a check mark; those of a group in one exclusive
  // group, so that the menu draws them as a choice.
  QHash<QString, QActionGroup*> Groups;
  for (const TCheckItem& C : CheckItems()) {
    QAction* Item = FItems.value(QString::fromLatin1(C.Name));
    Item->setCheckable(true);
    if (!*C.Group) continue;
    QActionGroup*& Group = Groups[QString::fromLatin1(C.Group)];
    if (!Group) Group = new QActionGroup(this);
    Group->addAction(Item);
  }
  // Empty run-time submenus stay disabled until something fills them.
  for (const QString& Name : RunTimeSubmenus)
    if (QMenu* Menu = FMenus.value(Name); Menu && Menu->isEmpty()) Menu->menuAction()->setEnabled(false);
  for (const char* Name : TopMenuNames())
    connect(FMenus.value(QString::fromLatin1(Name)), &QMenu::aboutToShow, this,
            [this] { FStatusBar->SetPanelText(2, QString()); });
}

void TMainForm::BuildPopupMenus() {
  // A clone carries the item's caption, image and command (unless it has a
  // command of its own), and follows its enabled state.
  const auto Clone = [this](QMenu* Into, QAction* Item, const QString& Prefix, bool OwnCommand = false) {
    if (Item->isSeparator()) {
      Into->addSeparator();
      return;
    }
    auto* Copy = new QAction(Item->text(), this);
    Copy->setObjectName(Prefix + QLatin1Char('_') + Item->objectName());
    Copy->setIcon(Item->icon());
    Copy->setProperty("Tag", Item->property("Tag"));
    Copy->setEnabled(Item->isEnabled());
    // A copy carries its original's kind of check, grouped in its own menu.
    Copy->setCheckable(Item->isCheckable());
    if (Item->actionGroup()) {
      auto* Group = Into->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
      if (!Group) Group = new QActionGroup(Into);
      Group->addAction(Copy);
    }
    connect(Item, &QAction::changed, Copy, [Item, Copy] {
      Copy->setEnabled(Item->isEnabled());
      Copy->setIcon(Item->icon());
    });
    if (!OwnCommand) connect(Copy, &QAction::triggered, Item, &QAction::trigger);
    Into->addAction(Copy);
  };
  QMenu* PopSelTransform = FMenus.value("PopSelTransform");
  for (QAction* Item : FMenus.value("MenuSelTransform")->actions()) Clone(PopSelTransform, Item, "PopSelTransform");
  PopSelTransform->addSeparator();
  Clone(PopSelTransform, MenuItem("MenuCalqueTransformDistort"), "PopSelTransform");
  Clone(PopSelTransform, MenuItem("MenuCalqueTransformParams"), "PopSelTransform");
  // The shape popups' items have their commands (the image popup's shape is
  // the next selection's, not the shown one's).
  for (const char* Name : {"PopSelForme", "PopImgForme"})
    for (QAction* Item : FMenus.value("MenuSelForme")->actions()) Clone(FMenus.value(Name), Item, Name, true);
  for (QAction* Item : FMenus.value("MenuCalqueOrdre")->actions())
    Clone(FMenus.value("PopCalqueOrdre"), Item, "PopCalqueOrdre");
  for (const char* Name : {"PopSelTransform", "PopSelForme", "PopImgForme", "PopCalqueOrdre"})
    FMenus.value(Name)->menuAction()->setEnabled(true);
  // The undo and redo items of the image popup, captioned when it opens.
  QMenu* PopImg = FMenus.value("PopImg");
  for (const auto& [Name, Caption] : {std::pair{"PopImgUndo", "Défaire"}, std::pair{"PopImgRedo", "Refaire"}}) {
    auto* Item = PopImg->addAction(QString::fromUtf8(Caption));
    Item->setObjectName(QString::fromLatin1(Name));
    Item->setEnabled(false);
    FItems.insert(Item->objectName(), Item);
  }
}

void TMainForm::BuildZoomPopup() {
  QMenu* PopZoom = FMenus.value("PopZoom");
  MenuItem("PopZoomAuto")->setProperty("Tag", 0);
  // The list only opens with an image (the edit is disabled without one).
  MenuItem("PopZoomAuto")->setEnabled(true);
  for (const auto& [Percent, Ratio] : ZoomPresets) {
    // Real size stands apart from the reductions and the enlargements.
    if (Percent == 100) PopZoom->addSeparator();
    auto* Item = PopZoom->addAction(QStringLiteral("%1%   (%2)").arg(Percent).arg(QLatin1String(Ratio)));
    Item->setObjectName(QStringLiteral("PopZoom%1").arg(Percent));
    Item->setProperty("Tag", Percent);
    FItems.insert(Item->objectName(), Item);
    if (Percent == 100) PopZoom->addSeparator();
  }
}

void TMainForm::BuildToolBars() {
  const auto Fill = [this](QToolBar* Bar, std::span<const TButtonDef> Buttons) {
    for (const TButtonDef& B : Buttons) {
      // No text until the hint is set: an empty hint must not read as the text.
      QAction* Button = Bar->addAction(QString());
      Button->setObjectName(QString::fromLatin1(B.Name));
      FButtons.insert(Button->objectName(), Button);
      Button->setProperty("Glyph", static_cast<int>(B.Glyph));
      Button->setProperty("Command", QString::fromLatin1(B.Command));
      QAction* Command = *B.Command ? MenuItem(QString::fromLatin1(B.Command)) : nullptr;
      // Enabled by its own rule once its command is built.
      Button->setEnabled(false);
      if (Command) {
        // The command sees the button as its sender (the zoom buttons work
        // while a dialog is open, their menu items do not). It runs also
        // where its menu item is disabled, as while a dialog is open: its
        // own check refuses it then.
        connect(Button, &QAction::triggered, this, [this, Button, Command] {
          const QPointer<QAction> Previous = std::exchange(FButtonSender, Button);
          if (Command->isEnabled()) {
            Command->trigger();
          } else {
            // As a trigger would: the check turns first.
            if (Command->isCheckable()) Command->setChecked(!Command->isChecked());
            emit Command->triggered(Command->isChecked());
          }
          FButtonSender = Previous;
        });
      }
    }
  };
  const char* Names[] = {"ToolBar1", "ToolBar2", "ToolBar3", "ToolBar4"};
  for (int I = 0; I < 4; ++I) {
    FToolBars[I] = new QToolBar(I == 3 ? static_cast<QWidget*>(FPnlPlugins) : FPnlOutils);
    FToolBars[I]->setObjectName(QString::fromLatin1(Names[I]));
    FToolBars[I]->setMovable(false);
    FToolBars[I]->setFloatable(false);
    FToolBars[I]->setOrientation(I == 3 ? Qt::Vertical : Qt::Horizontal);
  }
  Fill(FToolBars[0], ToolBar1Buttons);
  Fill(FToolBars[1], ToolBar2Buttons);
  Fill(FToolBars[2], ToolBar3Buttons);
  FEdiZoom = new TSpecialEdit(FPnlOutils);
  FEdiZoom->setObjectName(QStringLiteral("EdiZoom"));
  FEdiZoom->SetIndexByTag(true);
  FEdiZoom->SetDropDownMenu(FMenus.value("PopZoom"));
  FEdiZoom->setEnabled(false);
}

void TMainForm::SetMainToolbarHints() {
  for (const auto Buttons : {std::span<const TButtonDef>(ToolBar1Buttons), std::span<const TButtonDef>(ToolBar2Buttons),
                             std::span<const TButtonDef>(ToolBar3Buttons)})
    for (const TButtonDef& B : Buttons) {
      QAction* Button = ToolButton(QString::fromLatin1(B.Name));
      const QString Key = B.KeyBeforeColon ? TextBeforeColon(Tr(B.HintKey)) : Tr(B.HintKey);
      Button->setToolTip((*B.HintItem ? TitreMenu(QString::fromLatin1(B.HintItem)) : Key) +
                         QString::fromLatin1(B.Suffix));
      if (AddShortcut && B.ShowShortCut)
        AddShortCutToHint(*Button, *B.FixedShortCut ? nullptr : MenuItem(QString::fromLatin1(B.Command)),
                          QString::fromLatin1(B.FixedShortCut));
      // The button reads as its hint.
      Button->setText(Button->toolTip());
    }
  FEdiZoom->setToolTip(Tr(TrId::GetTrLblZoom));
}

void TMainForm::SizeToolBars() {
  const int Height = FSettings.ToolButtonHeight;
  const int Width = ToolButtonWidth(Height);
  for (QToolBar* Bar : FToolBars) {
    Bar->setStyleSheet(QStringLiteral("QToolBar{border:0;spacing:0;padding:0;background:transparent}"
                                      "QToolButton{min-width:%1px;max-width:%1px;min-height:%2px;max-height:%2px;"
                                      "padding:0;margin:0}")
                           .arg(Width)
                           .arg(Height));
    Bar->adjustSize();
  }
  FToolBarHeight = Height + 3;
  FPnlPlugins->resize(2 * 2 + Width + 1, FPnlPlugins->height());
  FToolBars[0]->move(2, 2);
  FToolBars[2]->move(2, Height + 5);
  FToolBars[2]->setVisible(FSettings.FilterBar);
  FTopSeparator->setFixedHeight(1);
  FPnlOutils->setFixedHeight((1 + (FSettings.FilterBar ? 1 : 0)) * FToolBarHeight);
  const QFontMetrics Metrics(FStatusBar->font());
  FStatusBar->SetPanelWidth(0, Metrics.horizontalAdvance(QString(32, QLatin1Char('X'))));
  FStatusBar->SetPanelWidth(1, Metrics.horizontalAdvance(QString(20, QLatin1Char('X'))));
  FStatusBar->SetPanelWidth(2, Metrics.horizontalAdvance(QString(20, QLatin1Char('X'))));
  FStatusBar->setFixedHeight(FStatusBar->sizeHint().height());
  LayoutFrame();
}

void TMainForm::PlaceZoomEdit() {
  const QToolBar* Bar1 = FToolBars[0];
  const QToolBar* Bar2 = FToolBars[1];
  const QToolBar* Bar3 = FToolBars[2];
  const int Right = FPnlOutils->width() - 2;
  FToolBars[1]->move(Right - Bar2->width(), FSettings.FilterBar ? Bar3->y() : Bar1->y());
  const int EditHeight = ControlEditHeight(FEdiZoom);
  const int Left = Bar1->geometry().right() + 1 + 4;
  FEdiZoom->setGeometry(Left, (FToolBarHeight - EditHeight) / 2 + 1, std::max(0, Bar2->x() - Left - 2), EditHeight);
}

void TMainForm::LayoutFrame() {
  TFrameLayoutInput In;
  In.Client = FClient->rect();
  In.StatusBarHeight = FStatusBar->height();
  In.SeparatorHeight = FTopSeparator->height();
  In.ToolPanelHeight = FPnlOutils->height();
  In.FilterBarWidth = FToolBars[2]->width();
  In.ModulePanelVisible = FPnlPlugins->isVisibleTo(this);
  In.ModulePanelWidth = FPnlPlugins->width();
  PaletteFrameInput(In);
  BrowserFrameInput(In);
  const TFrameLayout L = ::LayoutFrame(In);
  FStatusBar->setGeometry(L.StatusBar);
  FTopSeparator->setGeometry(L.Separator);
  FPnlOutils->setGeometry(L.ToolPanel);
  if (In.ModulePanelVisible) FPnlPlugins->setGeometry(L.ModulePanel);
  FMdiArea->setGeometry(L.ImageArea);
  FMdiArea->lower();
  PlaceDockedPalette(L.Palette);
  PlaceBrowser(L.Browser);
  PlaceZoomEdit();
}

void TMainForm::ApplySettings() {
  // The stored place is the frame's, title bar included, so that the window
  // it fitted into the work area stays inside it; the size is the client's.
  resize(FSettings.WindowRect.size());
  move(FSettings.WindowRect.topLeft());
  // A custom style frames the window itself: it is maximised once shown.
  if (FSettings.Maximize) {
    if (FState.SystemStyleAtStart)
      setWindowState(windowState() | Qt::WindowMaximized);
    else
      NeedDoMaximize = true;
  }
  MenuItem("MenuAffichageBarreFiltres")->setChecked(FSettings.FilterBar);
  MenuItem("MenuAffichageMaximiser")->setChecked(FSettings.MaximizeImgWin);
  MenuItem("MenuCadreOmbre")->setChecked(FSettings.CadreOmbre);
  MenuItem("MenuAfficherLisser")->setChecked(FSettings.Antialias);
  MenuItem("MenuAffichageOutils")->setChecked(FSettings.ToolsPalette);
  MenuItem("MenuExplore")->setChecked(FSettings.Explorer);
  MenuItem(QStringLiteral("MenuAffichageMiniature%1").arg(FSettings.ThumbSize + 1))->setChecked(true);
  // No module is loaded yet, so the module toolbar stays empty and hidden.
  FlagPlugins = false;
  MenuItem("MenuAffichageBarrePlugins")->setChecked(false);
}

void TMainForm::Connect(const char* Name, std::function<void()> Handler) {
  QAction* Item = MenuItem(QString::fromLatin1(Name));
  Item->setEnabled(true);
  Item->setProperty("Built", true);
  connect(Item, &QAction::triggered, this, [Handler = std::move(Handler)] { Handler(); });
}

void TMainForm::ConnectCommands() {
  Connect("MenuFichierFermer", [this] { MenuFichierFermerClick(); });
  Connect("MenuFichierFermerTout", [this] { MenuFichierFermerToutClick(); });
  Connect("MenuFichierQuiter", [this] { MenuFichierQuiterClick(); });
  Connect("PopFormFermer", [this] { MenuFichierFermerToutClick(); });
  Connect("MenuAffichageBarreFiltres", [this] { MenuAffichageBarreFiltresClick(); });
  Connect("MenuAffichageMaximiser", [this] { MenuAffichageMaximiserClick(); });
  Connect("MenuCadreOmbre", [this] { MenuCadreOmbreClick(); });
  Connect("MenuAfficherLisser", [this] { MenuAfficherLisserClick(); });
  for (int I = 0; I < 4; ++I)
    Connect(QStringLiteral("MenuAffichageMiniature%1").arg(I + 1).toLatin1().constData(),
            [this, I] { MenuAffichageMiniatureClick(I); });
  Connect("MenuFenetreCascade", [this] { MenuFenetreCascadeClick(); });
  Connect("PopFormReorganiser", [this] { MenuFenetreCascadeClick(); });
  Connect("MenuFenetreMosaiqueH", [this] { MenuFenetreMosaiqueHClick(); });
  Connect("MenuFenetreMosaiqueV", [this] { MenuFenetreMosaiqueVClick(); });
  Connect("MenuFenetreReduire", [this] { MenuFenetreReduireClick(); });
  Connect("MenuFenetreRestaure", [this] { MenuFenetreRestaureClick(); });
  connect(FMenus.value("MenuFenetre"), &QMenu::aboutToShow, this, &TMainForm::UpdateWindowMenu);
  connect(FMdiArea, &QMdiArea::subWindowActivated, this, &TMainForm::KeepDialogImageActive);
  ConnectZoomListCommands();
  InstallLayerHooks();
  ConnectFileCommands();
  ConnectPrintCommands();
  ConnectUndoCommands();
  ConnectAdjustCommands();
  ConnectPreferencesCommands();
  Connect("MenuAproposLumaretique", [this] { MenuAProposClick(); });
  ConnectModuleCommands();
  ConnectExplorerCommands();
  ConnectFullScreenCommands();
  ConnectTextCommands();
  ConnectEditCommands();
  ConnectFileManagementCommands();
  ConnectLayerCommands();
  ConnectFilterCommands();
  ConnectQuickAdjustCommands();
  ConnectGifAnimCommands();
  ConnectIconExportCommands();
  ConnectDesktopCommands();
  ConnectBatchCommands();
  ConnectCorrectionCommands();
  ConnectDistortionCommands();
  ConnectPathCommands();
  ConnectCurvesCommands();
  ConnectEffectCommands();
  ConnectTextureCommands();
  ConnectColorCommands();
  ConnectOutlineCommands();
  ConnectImageCommands();
  ConnectImageModeCommands();
  ConnectImageGeometryCommands();
  ConnectImageDialogCommands();
  ConnectLayerDialogCommands();
  ConnectMaskOverlayCommands();
  ConnectSelectionCommands();
  ConnectSelectionMenuCommands();
  ConnectZoomCommands();
  ConnectDisplayCommands();
  ConnectMenuRules();
}

void TMainForm::ForceUpdateImages() { UpdateImageWindows(); }

void TMainForm::SetStatusText(const QString& Text) {
  FStatusBar->SetPanelText(0, StatusPanelText(Text));
  // Progress comes from inside long commands: on screen before the work
  // goes on, whatever window system queues the drawing.
  RepaintNow(*FStatusBar);
}

void TMainForm::StatusProgress(uint8_t Stage, int Value) {
  switch (Stage) {
  case ProgressStageBegin:
    if (!IsFirstProgressPass()) return;
    FSavedStatus = FStatusBar->PanelText(0);
    FProgressFormat = ProgressFormat(FSavedStatus);
    break;
  case ProgressStageReport:
    FStatusBar->SetProgress(true, Value);
    SetStatusText(FProgressFormat.arg(Value));
    break;
  case ProgressStageEnd:
    if (!IsLastProgressPass()) return;
    FStatusBar->SetProgress(false, 0);
    SetStatusText(FSavedStatus);
    break;
  default:
    break;
  }
}

void TMainForm::ProgressCallback(uint8_t Stage, int Value, int) { StatusProgress(Stage, Value); }

void TMainForm::HandlePendingMessages() {
  // Not from inside a paint (a list row whose sample reports progress): the
  // events would paint in the middle of that paint.
  if (!PaintUnderWay()) PumpEvents(QEventLoop::AllEvents);
}

void TMainForm::UpdateActiveImage() {
  if (QMdiSubWindow* Active = FMdiArea->activeSubWindow()) Active->update();
}

bool TMainForm::CheckActionKey() const {
  const bool Selecting = SelectingWithMouse() || (UneImage() && Sel() && Sel()->Updating() != 0);
  return FDialogueForm.isNull() && FModalForm.isNull() && DialogueEnCours <= 0 && !Selecting;
}

bool TMainForm::IsShortCut() const { return CheckActionKey() && !(FToolHooks && FToolHooks->IsEditing()); }

void TMainForm::SetOpenFileHook(std::function<void(const QString&)> Hook) { FOpenFileHook = std::move(Hook); }

void TMainForm::OpenFiles(const QStringList& Files) {
  FPendingFiles << Files;
  if (!FOpenFileHook) return;
  const QStringList Pending = std::exchange(FPendingFiles, {});
  for (const QString& File : Pending) FOpenFileHook(File);
}

void TMainForm::FormPaint() {
  SetProgressSink(this);
  CloseSplashScreen();
  if (!FOpenFileHook) SetOpenFileHook([this](const QString& File) { Ouvrir(File, true, true); });
  CreatePalette();
  if (FSettings.Explorer) ShowExplorer(true);
  // The palette and the browser take their room first: the files open sized
  // to the image area they leave.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  OpenFiles({});
  FState.Options.OpenAsImportOption = false;
  Startup().Options.OpenAsImportOption = false;
  // The window is whole: the hand-offs of later starts, kept until now, open.
  if (FOneInstance) FOneInstance->SetReceiverReady();
  setFocus();
  FStartupOver = true;
  qCInfo(LogStartup, "ready");
}

void TMainForm::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  FormShow();
}

void TMainForm::FormShow() {
  if (std::exchange(NeedDoMaximize, false)) setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::FormMouseDown(const QMouseEvent& Event) {
  // A press that an image window let through climbs here too: only the
  // background where no window lies counts.
  if (Event.button() != Qt::RightButton || FMdiArea->viewport()->childAt(Event.position().toPoint()) || DisableMenu())
    return;
  FMenus.value("PopForm")->popup(Event.globalPosition().toPoint());
}

void TMainForm::UpdateClipboardButtons() {
  // The clipboard has changed whatever its buttons show (a cut made,
  // another program's copy): short of memory, they catch up with the menus
  // from the loop, as the menus do, and fail no command.
  try {
    for (const auto& [Name, Enabled] : ClipboardButtonStates(MenuSnapshot())) EnableButton(Name, Enabled);
  } catch (const std::bad_alloc&) {
    FMenusFollow.Later();
  }
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FClient) {
    if (Event->type() == QEvent::Resize) LayoutFrame();
    if (Event->type() == QEvent::Paint && !FPainted) {
      FPainted = true;
      QMetaObject::invokeMethod(
          this, [this] { FormPaint(); }, Qt::QueuedConnection);
    }
    return false;
  }
  // The application-wide filter sees the workspace's presses too.
  if (Watched == FMdiArea->viewport() && Event->type() == QEvent::MouseButtonPress)
    FormMouseDown(*static_cast<QMouseEvent*>(Event));
  // The menus take no short-cut while a dialog is open or a palette field
  // is edited; the dialog's own short-cuts still work.
  if (Event->type() == QEvent::Shortcut && Watched->parent() == this && qobject_cast<QAction*>(Watched) &&
      !IsShortCut())
    return true;
  return QMainWindow::eventFilter(Watched, Event);
}

void TMainForm::StoreWindowState() {
  FSettings.Maximize = isMaximized();
  if (!FSettings.Maximize) FSettings.WindowRect = QRect(frameGeometry().topLeft(), size());
}

void TMainForm::closeEvent(QCloseEvent* Event) {
  if (IsBatchRunning()) {
    ShowMsgDlg(Tr(TrId::GetTrDlgBatch3), mdkWarning, TMsgDlgButtons{mdbOk});
    Event->ignore();
    return;
  }
  // Each image window asks about its unsaved changes; one that refuses
  // keeps the program running and every image.
  if (!BeginClosing() || !CloseImageWindows()) {
    AbandonClosing();
    Event->ignore();
    return;
  }
  StoreWindowState();
  Event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event) {
  if (Event->mimeData()->hasUrls()) Event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* Event) {
  Event->acceptProposedAction();
  WMFilesDropped(Event->mimeData());
}
