// TMainForm, the program's one top-level window: a frame with the menus, the
// toolbars, the zoom edit, the status bar and the area of the image windows.
// Depends on the settings, command line, layout and menu table of app/, the
// dialog framework and controls of ui/, the progress service of raster, the
// image windows of document/ui and the load and save dispatch of files/;
// reached from below through TDialogServices, TProgressSink,
// TImageWindowHost and TSaveOptionsHost.
//
// The action services every command uses are in MainForm_Actions.cpp; the
// state of menus and buttons in MainForm_MenuState.cpp; the layer hooks in
// MainForm_Layers.cpp; the handlers are split by menu (MainForm_File.cpp,
// with MainForm_Open.cpp and MainForm_Save.cpp for the ways images come and
// go, MainForm_View.cpp with the zoom, MainForm_Window.cpp); this header is
// sectioned the same way. A menu item
// or button whose command is not built yet stays in the menus, disabled.
// The start-up section and the menu commands' declarations are kept in
// MainForm_Startup.inc and MainForm_Commands.inc, included in the class.
#pragma once

#include "app/MainSettings.h"
#include "app/MenuState.h"
#include "app/ModifInfo.h"
#include "app/StartupServices.h"
#include "app/ui/ProgramMain.h"
#include "app/ui/ToolHooks.h"
#include "document/Calque.h"
#include "document/ImageWindowHost.h"
#include "document/SelMask.h"
#include "document/ui/ImgForm.h"
#include "extensions/ModuleLibrary.h"
#include "files/BmpOE2.h"
#include "files/ui/SaveOptions.h"
#include "raster/FilterEvent.h"
#include "ui/DialogServices.h"
#include "ui/FollowUp.h"
#include "ui/GlyphUtils.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QColorDialog;
class QDialog;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMimeData;
class QTimer;
class QToolBar;
class QWindow;
class TMainStatusBar;
class TSimplePanel;
class TSpecialEdit;
class TMainPalette;
class TOutilsForm;
class TPeForm;
class TFullScreenHost;
class TModuleHost;
class TDeformControl;
class TPathOverlay;
class TStrokeTools;
class TExplorForm;
class TMainExplorer;
struct TFrameLayoutInput;

class TMainForm : public QMainWindow,
                  public TDialogServices,
                  public TProgressSink,
                  public TImageWindowHost,
                  public TSaveOptionsHost {
  Q_OBJECT
public:
  // FormCreate: builds the frame, reads the settings and applies them.
  explicit TMainForm(const TStartupState& State);
  // FormDestroy: writes the settings.
  ~TMainForm() override;

  // ---- Frame ----
  QAction* MenuItem(const QString& Name) const { return FItems.value(Name); }
  // The caption of the item Name without its accelerator and "...", as undo
  // steps and Edit > Repeat show it; empty when there is no such item.
  QString TitreMenu(const QString& ItemName) const;
  // A top menu, a submenu or a popup menu by its name.
  QMenu* MenuNamed(const QString& Name) const { return FMenus.value(Name); }
  QToolBar* ToolBar(int Number) const; // 1 to 4
  // A button of the first three toolbars by its name.
  QAction* ToolButton(const QString& Name) const { return FButtons.value(Name); }
  TMainStatusBar* StatusBar() const { return FStatusBar; }
  QMdiArea* MdiArea() const { return FMdiArea; }
  TSimplePanel* PnlOutils() const { return FPnlOutils; }
  TSpecialEdit* EdiZoom() const { return FEdiZoom; }
  const TMainSettings& Settings() const { return FSettings; }
  int ToolBarHeight() const { return FToolBarHeight; }

  // Image lists (MainForm_ImageLists.cpp). ImgList: the toolbar and menu
  // glyphs at design size, by TGlyph. ImgListBig and ImgListDisabled: the
  // glyphs at the tool-button size less 8 (19 at least) and their disabled
  // look. ImgListPPI and ImgListDisabledPPI: images 40, 41 and 57 of
  // ImgList at 19 pixels scaled to the screen, and their disabled look.
  TImageList ImgList, ImgListBig, ImgListDisabled, ImgListPPI, ImgListDisabledPPI;
  // Makes the lists and gives the four toolbars the first two.
  void CreateImageLists();
  // ToolBar's buttons take the image of their "Glyph" index: from ImgListBig
  // and ImgListDisabled for Flag 0, else from the high-resolution lists.
  void SetImages(int Flag, QToolBar* ToolBar);

  // Runs the layout of the frame's panels on the client area.
  void LayoutFrame();
  // Every image window repainted now: its view, layers panel and visible
  // selection.
  void ForceUpdateImages();
  // Panel 0: the ready text or a text ending with '%' as it is, any other
  // text as a running action ("Flou..."); repaints at once.
  void SetStatusText(const QString& Text);
  // The progress routine of the progress service, installed at first paint.
  void StatusProgress(uint8_t Stage, int Value);
  // The files of the command line still to open, and the routine that opens
  // one (the open command installs it; until then the files wait).
  const QStringList& PendingFiles() const { return FPendingFiles; }
  // Hand-overs from outside kept until a dialog, a menu or a command is
  // over (MainForm_Instance.cpp).
  int HandOversKept() const { return int(FHandedOver.size()); }
  // The window that takes the keyboard when the program comes forward: an
  // open popup menu, else a dialog shown modally or a modal form; null when
  // the main window itself takes it.
  QWindow* KeyboardWindow() const;
  // Set by the creation when it found a first instance and handed the
  // command line to it: this window is never shown and the process ends.
  bool FlagOneInstanceExit = false;
  // The first paint's work is done: the window is up, the command line's
  // files are open.
  bool StartupOver() const { return FStartupOver; }
  void SetOpenFileHook(std::function<void(const QString&)> Hook);
  // Files dropped on the window: local files open like those of the
  // command line, their names kept whole however long.
  void WMFilesDropped(const QMimeData* Data);
  // Whether a key may run a command now: no dialogue or modal form
  // registered, no dialog open, no selection being drawn or updated.
  bool CheckActionKey() const;
  // Whether the menus take a short-cut now: a key may run a command and the
  // tool palette is not editing a value.
  bool IsShortCut() const;
  int DialogueEnCours = 0;
  // The images are displayed optimised (a default of the creation that
  // nothing switches off).
  bool AffichageOptimise = true;
  // A printer exists for File > Print: always, the PDF writer standing in
  // for a printer when none is installed (the pages then go to a PDF file
  // the user names).
  bool ImpressionPossible = true;
  // The module toolbar exists: a module gave it a button.
  bool FlagPlugins = false;
  // The settings ask for a maximised window and a custom style is active:
  // the window is maximised when it shows (FormShow).
  bool NeedDoMaximize = false;

  // TProgressSink
  void ProgressCallback(uint8_t Stage, int Value, int Tag) override;
  void HandlePendingMessages() override;
  // TDialogServices
  // While a modal form is registered the frame (menus, toolbars, image
  // windows) is disabled and the form counts as an open dialog.
  void SetModalForm(QWidget* Form) override;
  // While a dialogue form is registered, every image window but the active
  // one and every layers panel is disabled.
  void SetDialogueForm(QWidget* Form) override;
  void SetPipetteForm(QWidget* Form) override;
  QWidget* PipetteForm() const override { return FPipetteForm; }
  QWidget* DialogueForm() const override { return FDialogueForm; }
  void UpdateActiveImage() override;

  // ---- Action services (MainForm_Actions.cpp) ----
  // The active image window and its parts; the image services below require
  // one (test UneImage first).
  TNewImgForm* EnfantActif() const { return ActiveImageWindow(); }
  bool UneImage() const { return EnfantActif() != nullptr; }
  TMyImageLayered& Image() const;
  TBitmap& LeBitmap() const;
  TBitmap& LeMasque() const;
  TBitmap& LeFond() const;
  TLayerNavigator* LayerNav() const;
  TUndoList& ListeUndo() const;
  TSelectionControl* Sel() const { return EnfantActif()->Sel.get(); }
  // The work rectangle of pixel commands, in the current layer's
  // coordinates, not clipped: the visible selection's rectangle, the whole
  // image for an inverted one, else the current layer's bounds.
  TRect LaSelection() const;
  bool Mode16M() const;
  bool ModeRGBA(bool CheckBkgVisible) const;
  bool HasAlpha() const;
  bool DessinerSurAlpha() const;
  // '' without an image; setting it also captions the window.
  QString NomFichier() const;
  void SetNomFichier(const QString& Value);
  bool UneSelection() const;
  void SetUneSelection(bool Value);
  int NbCouleurs() const;
  void SetNbCouleurs(int Value);
  // Above 0 while a layer distortion (1) or the vector path (2) is edited.
  int VerticesMode = 0;
  // Copies of the current layer's bitmap and mask taken when the undo step
  // of the command under way was prepared; emptied when the layer changes.
  TBitmap BmpUndo, MaskUndo;

  // The bracket of every command: may it run now (a beep or a warning when
  // not), and its begin (status text, hourglass) and end (progress reset,
  // ready text, cursor).
  //
  // Actions nest by event: DebutAction in an event that began none yet
  // begins a level of its own, inside the levels of the events it runs in
  // (a command whose progress lets a click or a paint through); called again
  // in the same event it only changes the level's text and cursor. FinAction
  // ends the innermost level, and with it those of events that are over
  // without ending theirs; the level below gets its text and cursor back,
  // and the end of the last one resets the progress, says Ready and gives
  // the cursor back.
  bool ActionPossible(const QObject* Sender);
  // The sender of the command Item runs: the toolbar button clicked, else
  // Item itself.
  QObject* CommandSender(QAction* Item) const;
  // Commands are blocked: a dialogue form, a vertex mode, or a selection
  // being drawn with the mouse.
  bool DisableMenu() const;
  bool SelectingWithMouse() const;
  void DebutAction(const QString& Msg, bool ChangerCurseur);
  void FinAction();
  // A failure's report: the levels begun under the failed event's number or
  // later end (those a bracket held have ended as the failure left them);
  // the levels of the commands it ran inside stay. With no level left after
  // a failure from the loop (Outermost), what no level holds (a progress)
  // ends too.
  void EndFailedActions(uint64_t FailedEvent, bool Outermost);
  void DebutDialogueEx();
  void FinDialogueEx();

  // Image windows. NouvelleImage takes Source's layers, else Bitmap becomes
  // the background; an empty FileName gets a generated title.
  TNewImgForm* NouvelleImage(TMyImageLayered* Source, const TBitmap* Bitmap, const QString& FileName,
                             TImageSourceType SourceType, int NbCol);
  // The active window reloaded in place from Img (whose layers it takes).
  void RetablirImage(TMyImageLayered& Img, const QString& FileName, int NbCol);
  // Closes Window unless its save question is cancelled (Force: no
  // question); true when it closed.
  bool FermerImage(TNewImgForm* Window, bool Force);
  void RefreshBitmap();
  void TailleChangee();
  // The background becomes Bitmap (taken), of which Kept is the part kept
  // in the background's coordinates: its mask is cut alike and every layer
  // above moves by Kept's corner. The current step's record keeps the move
  // and the replaced blocks, so that its undo asks for no memory. Throws
  // short of memory before anything changes.
  void SwapInBackground(TBitmap& Bitmap, const TRect& Kept);

  // The text of the active image's information box: name, folder,
  // dimensions, colours, file size and date, memory with and without the
  // undo history.
  QString DocumentInfoText() const;

  // Status information.
  void AfficherInfos() override;
  void AfficherInfosSelection(const TRect& R);

  // Recent files: most recent first, at most MaxRecentFiles, names compared
  // as the file system does, with regard to case.
  const QStringList& ListeFichiers() const { return FSettings.ListeFichiers; }
  void AjouterListeFichiers(const QString& FileName);
  void SupprimerListeFichiers(const QString& FileName);
  void RenommerListeFichiers(const QString& FileName, const QString& NewName);

  // ---- Layer hooks (MainForm_Layers.cpp) ----
  // The two layer hooks of every image: the caption shown for a stored one,
  // and the data object a text layer read from a file needs.
  void ImageGetLayerCaption(const TLayerItem& Item, QString& S);
  void ImageNeedLayerData(TLayerItem& Item);

  // ---- Layer commands (MainForm_LayerCommands.cpp, MainForm_LayerMask.cpp) ----
  // The layers panel's popup menu opening: the layer tool, then its rules.
  void PopCalquePopup();
  // Item 1 "Mettre en premier plan", 2 "Monter", 3 "Descendre", 4 "Mettre en
  // arrière plan"; the panel's move records the undo step.
  void MenuCalqueOrdreClick(int Item);
  void MenuCalqueDupliquerClick(QAction* Item);
  void MenuCalqueSupprimerClick(QAction* Item);
  void MenuCalqueTxtToCalqueClick(QAction* Item);
  void MenuCalqueRenommerClick(QAction* Item);
  void MenuCalqueCentreClick(TPosition Anchor);
  // Tag 1 flip top-bottom, 2 mirror left-right, 3 quarter turn clockwise, 4
  // anticlockwise, 5 half turn, of the current layer.
  void MenuCalqueTransform1Click(QAction* Item);
  void MenuCalqueMasquerToutClick(QAction* Item, bool Show);
  void MenuCalqueFusionOmbreClick(QAction* Item);
  void MenuCalqueFusionPrevClick(QAction* Item);
  void MenuCalqueFusionAllClick(QAction* Item, bool VisibleOnly);
  void PopCalqueVisibleClick();
  void PopCalqueVerrouClick();
  // A new background under the stack, white and transparent.
  void MenuCalqueFondClick(QAction* Item);
  // Plain inserted as the new background (under a transparent mask when
  // Transparent), with its step; all or nothing.
  void InsertBackgroundStep(const TBitmap& Plain, bool Transparent);
  // NomFichier as a new layer centred in the view; an empty name asks for
  // the file, starting in DirDefaut.
  void OuvrirCalque(QString NomFichier, const QString& DirDefaut);
  // The current layer's mask: its edge smoothed, optimised, blurred or torn
  // (Sender one of the four items); radial transparency in the selection;
  // cropped to its opaque part; made opaque; opened as an image.
  void MenuCalqueEffetBordClick(QObject* Sender);
  void MenuCalqueDegradeRadialClick(bool Inverse);
  void MenuCalqueCropTransClick(QAction* Item);
  void MenuCalqueDelTransClick(QAction* Item);
  void MenuCalqueEditAlphaClick();
  // The selection popup's commands that first copy the selection into a new
  // layer (SelectionToLayerStep: its creation is the step, titled by Item;
  // false when the command may not run or nothing is selected): "Dupliquer"
  // keeps it; "Distorsion" and "Transformation paramétrée..." then transform
  // it, and it goes again with its step when they are cancelled.
  bool SelectionToLayerStep(QAction* Item);
  void PopSelDupliquerClick(QAction* Item);
  void PopSelDistorsionClick(QAction* Item);
  // The end of such a transformation, or of the current layer's own: the
  // pending transformation applied to Layer. With FlagTransformNewLayer the
  // creation step takes the transformed layer (their cancel takes the step
  // back, TakeBackOpenStep); otherwise the step's record keeps the blocks
  // replaced, so that its undo asks for no memory.
  void ApplyLayerTransform(TLayerItem& Layer);

  // ---- Menu and toolbar state (MainForm_MenuState.cpp) ----
  // After every command and change of window.
  void MajUndoRedo();
  void UpdateToolButtons();
  // The state of the File menu's items (also when the menu opens).
  void MenuFichierClick();
  // File > Print may run: an image, a printer, and at least one layer
  // showing (a page of hidden layers prints only its crop marks).
  bool PrintPossible() const;
  // The image windows listed at the end of the window menu, and the window
  // commands' state.
  void UpdateWindowMenu();

  // TImageWindowHost
  bool CadreOmbre() const override { return FSettings.CadreOmbre; }
  int TailleGrille() const override { return FSettings.TailleGrille; }
  TColor CouleurGrille() const override { return FSettings.CouleurGrille; }
  int UniteGrille() const override { return FSettings.UniteGrille; }
  int NbHistoriques() const override { return FSettings.NbHistoriques; }
  bool SelCalqueAuto() const override { return FSettings.SelCalqueAuto; }
  bool LimitesCalqueActif() const override { return FSettings.LimitesCalqueActif; }
  bool NumCalque() const override { return FSettings.NumCalque; }
  bool Smoothing() const override { return FSettings.Antialias; }
  int LayerNavSize() const override;
  bool Enregistrer(const QString& FileName, const QString& Suggestion, bool Remember, bool CheckLoss) override;
  bool ConfirmFormatLoss(const QString& FileName) override;
  void ChangerPosition(TPoint P) override;
  void InitPosition() override;
  void MajMenus() override;
  void AfficherInfosCalque() override;
  void PrepareLayerPosUndo(TPoint OldPos) override;
  void PrepareLayerIndexUndo(int NewIndex) override;
  // The merged steps of the layer options ("Calque > Options"), a text
  // layer's options ("Texte > Options") and a layer's name: repeated changes
  // of one layer make one step. The options step answers whether it made a
  // new step (false when the change continues the current one); the text
  // step answers its new record (nullptr when it continues the current one).
  bool PrepareLayerOptionsUndo();
  TUndoLayerItem* PrepareTextDataUndo();
  void PrepareRenameLayerUndo();
  void LayerChanged() override;
  QMenu* PopupMenuBar() const override;

  // ---- Zoom (MainForm_View.cpp) ----
  // The zoom edit's entry (0 automatic, else a percentage) applied to the
  // active image; the entry set back from the active image's zoom.
  void MajZoomImage();
  void RestaureZoom();
  // The inner step of MajZoomImage: the window follows its size for the
  // automatic entry, else takes the entry's factor, and is sized again
  // (Control held: a tiled window leaves its rectangle and takes its place).
  void AppliquerZoom();
  // The zoom edit's item chosen: the zoom applied when the entry is the
  // automatic one or changed.
  void EdiZoomSelectItem(QObject* Sender, bool Changed);

  // ---- File menu (MainForm_File.cpp, MainForm_Open.cpp, MainForm_Save.cpp) ----
  void MenuFichierNouveauClick();
  void MenuFichierFermerClick();
  void MenuFichierFermerToutClick();
  void MenuFichierQuiterClick();
  void MenuFichierOuvrirClick();
  void MenuFichierEnregistrerClick();
  void MenuFichierEnregistrerSousClick();
  // Saves a copy into the data folder of the item's Tag (0 the image's own
  // folder ... 4 the PNG folder), asking nothing and remembering nothing.
  void MenuEnregistrerDansClick(int Tag);
  void MenuFichierRetablirClick();

  // Opens one file: NewImg in a new window, else in place of the active
  // one; Maj remembers its folder and adds it to the recent files. Nothing
  // for a name without extension or a missing file.
  void Ouvrir(const QString& FileName, bool NewImg, bool Maj);
  // True when FileName is not open in a window (or a folder is browsed);
  // otherwise that window comes to the front with a warning.
  bool CheckNotAlreadyOpen(const QString& FileName);
  // The layers of a layered file read into the freshly loaded Image.
  bool LoadLayersForOpen(TMyImageLayered& Image, const QString& FileName);
  void WarnFormatMismatch(const QString& FileName);
  // The load/save hook installed around one Ouvrir or Enregistrer.
  void LoadSaveEvent(const TImageIOSender& Sender, const QString& FileName, bool& Continue, TImageIOStage Event);
  // Fills the save bitmap for FileName's format from the active image.
  void PrepareBitmapForSave(const QString& FileName);
  bool FlagRetablir = false;
  bool FlagNaviguer = false;
  // Folder navigation wraps around at the ends (set by the slide show).
  bool LoopNavig = false;

  // TSaveOptionsHost
  bool SaveDefault() const override { return FSettings.SaveDefault; }
  TPixelFormat SaveBitmapPixelFormat() const override;
  TMyImageLayeredView* ActiveImageView() const override;
  // The recent-files submenu filled from the list when it opens; item Tag
  // opens entry Tag.
  void MenuFichierRecentsClick();
  void MenuFichierNClick(int Tag);

  // ---- View menu (MainForm_View.cpp) ----
  void MenuAffichageBarreFiltresClick();
  void MenuAffichageMaximiserClick();
  void MenuCadreOmbreClick();
  void MenuAfficherLisserClick();
  void MenuAffichageMiniatureClick(int Index);
  // ToolBar sized as Cols x Rows buttons of the main toolbars' button size
  // (SizeToolBarGrid).
  void SizeToolBarForTools(QWidget* ToolBar, int Cols, int Rows) const;

  // ---- Window menu (MainForm_Window.cpp) ----
  void MenuFenetreCascadeClick();
  void MenuFenetreMosaiqueHClick();
  void MenuFenetreMosaiqueVClick();
  void MenuFenetreReduireClick();
  void MenuFenetreRestaureClick();
  // After the image area changed (a bar, the palette or the browser shown):
  // every image window laid out again in it and the status bar refreshed,
  // when an image is open.
  void VerifierTailleFenetres();
  // While a dialog is registered the area's activation returns to the image
  // the dialog works on, however another window was activated.
  void KeepDialogImageActive(QMdiSubWindow* Activated);

protected:
  void closeEvent(QCloseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // Frame construction (MainForm.cpp): the menus with the form's French
  // captions, the toolbars and their hints.
  void BuildMenus();
  void BuildPopupMenus();
  void BuildZoomPopup();
  void BuildToolBars();
  // Each button's hint: the cleaned caption of the menu item it duplicates
  // (or a string), a fixed suffix, then the short-cut when AddShortcut is
  // set. Runs whether or not a language module was loaded, after the menus
  // got their final captions.
  void SetMainToolbarHints();
  // The language module's captions (MainForm_Captions.cpp). With no module
  // loaded they do nothing: the form's captions stand. The main menu's
  // routine runs the eleven menus' own in the menu bar's caption order.
  void TranslateMainMenu();
  void TranslateFileMenu();
  void TranslateEditMenu();
  void TranslateLayerMenu();
  void TranslateSelectionMenu();
  void TranslateImageMenu();
  void TranslateAdjustMenu();
  void TranslateFilterMenu();
  void TranslateToolsMenu();
  void TranslateViewMenu();
  void TranslateWindowMenu();
  void TranslateHelpMenu();
  void TranslatePopupMenus();
  void SizeToolBars();
  void PlaceZoomEdit();
  void ConnectCommands();
  void ApplySettings();
  // The window shows: the maximising left until then is done.
  void FormShow();
  void FormPaint();
  // A right press on the workspace's empty background opens its menu.
  void FormMouseDown(const QMouseEvent& Event);
  void UpdateClipboardButtons();
  void Connect(const char* Name, std::function<void()> Handler);
  void StoreWindowState();
  void OpenFiles(const QStringList& Files);
  // The undo step of kind Info (PreparerUndo), unless the current step is
  // one of the same kind on the same layer: that one is reused, the window
  // marked modified, and nullptr returned.
  TUndoLayerItem* PrepareLayerInfoUndo(TModifInfo Info, const QString& Titre);
  // When the current step is of kind Info on the current layer, the change
  // coming continues it: the window is marked modified and true returned.
  bool ContinueCurrentUndo(TModifInfo Info);
  QString MenuPathTitle(const char* First, const char* Second) const;
  // The window closed: menus and information when it was the last.
  void ImageWindowGone();
  // Enables a menu item only when its command is built.
  void EnableCommand(const char* Name, bool Enabled);
  // Enables the toolbar button Name by its rule, once its command is built.
  void EnableButton(const QString& Name, bool Enabled);
  // The file commands' connections and services (set at creation, released
  // before the frame goes).
  void ConnectFileCommands();
  void ReleaseFileServices();
  // The zoom list's commands and the zoom edit's events (MainForm_View.cpp).
  void ConnectZoomListCommands();
  // The layer hooks of the image-file layer (MainForm_Layers.cpp).
  void InstallLayerHooks();
  void ReleaseLayerHooks();
  // Every image window asked about its changes; all close only when none
  // refused. True when none is left.
  bool CloseImageWindows();
  void EdiZoomDisplayText(QString& Text);

  // Set during one save: the bitmap the writer takes, and whether the
  // format-loss question is asked.
  std::unique_ptr<TBitmap> FSaveBitmap;
  bool FCheckFormatLoss = false;
  bool FHourglass = false;
  // The actions begun and not ended, innermost last: the event each began
  // in, its status text, and whether it wants the busy cursor.
  struct TActionLevel {
    uint64_t Event = 0;
    QString Status;
    bool Busy = false;
  };
  std::vector<TActionLevel> FActions;
  // The levels of events that are over go.
  void DropEndedActions();
  // The status and cursor of the innermost level, or the whole end when
  // none is left.
  void ShowActionLevel();
  bool FClosing = false;

  TStartupState FState;
  TMainSettings FSettings;
  TSettingsEnvironment FEnv;
  QHash<QString, QAction*> FItems;
  QHash<QString, QMenu*> FMenus;
  QWidget* FClient = nullptr;
  QWidget* FTopSeparator = nullptr;
  TSimplePanel* FPnlOutils = nullptr;
  TSimplePanel* FPnlPlugins = nullptr;
  QToolBar* FToolBars[4] = {};
  // The first three bars' buttons by name: their rules run around every
  // command, a search of the bars' children each time would cost more.
  QHash<QString, QAction*> FButtons;
  TSpecialEdit* FEdiZoom = nullptr;
  QMdiArea* FMdiArea = nullptr;
  TMainStatusBar* FStatusBar = nullptr;
  int FToolBarHeight = 28;
  bool FPainted = false;
  bool FStartupOver = false;
  QString FSavedStatus;
  QString FProgressFormat;
  QStringList FPendingFiles;
  std::function<void(const QString&)> FOpenFileHook;
  QPointer<QWidget> FModalForm, FDialogueForm, FPipetteForm;
  // The frame following the dialogue form registered (SetDialogueForm).
  void FollowDialogueForm();
  TFollowUp FDialogueFollow{this, [this] { FollowDialogueForm(); }};
  // The toolbar button whose click runs the command under way, if any.
  QPointer<QAction> FButtonSender;

  // ---- Start-up services, application hooks and cursors (MainForm_Startup.cpp, MainForm_Hooks.cpp) ----
#include "app/ui/MainForm_Startup.inc"
  // ---- end of start-up services, application hooks and cursors ----

  // ---- Undo, redo and repeat (MainForm_Undo.cpp) ----
public:
  // The undo record of the coming change on the active image (one must be
  // open): the kind adjusted to the layer, the record class, region and
  // flags its rules give, BmpUndo and MaskUndo copied. Called once per
  // change, after DebutAction and before any pixel changes.
  void PreparerUndo(TModifInfo Info, const QString& Titre);
  // A drawing or filter of bitmap and mask must first grow the current
  // layer to the image (or to the selection for a drawing).
  bool NeedExpandLayer(TModifInfo Info) const;
  // PreparerUndo's record of Layer (at Index) for Info, its pixels saved.
  std::unique_ptr<TUndoLayerItem> NewUndoRecord(TModifInfo Info, TLayerItem& Layer, int Index, TUndoType Type,
                                                const TRect& Region);
  // One step back or forward in the active window's list, with the colour
  // count, resolution and layer offsets the records keep.
  void Undo();
  void Redo();
  void MenuEditionUndoClick(const QObject* Sender);
  void MenuEditionRedoClick(const QObject* Sender);
  // The command Edit > Repeat runs again: its title, the item or button that
  // started it, the handler (which is given that sender) and the extra
  // condition of the Repeat item (0 none .. 5 a pattern is stored).
  struct TLastFilter {
    QString Caption;
    QPointer<QObject> Sender;
    std::function<void(QObject*)> Event;
    int Flag = 0;
  };
  const TLastFilter& LastFilter() const { return FLastFilter; }
  void DernierFiltre(const QString& Titre, QObject* Sender, std::function<void(QObject*)> Event, int Flag);
  void MenuEditionRepeterClick();
  // The change just prepared cancelled: pixels restored when Restaure, a
  // grown layer cut back, the record dropped, Repeat forgotten.
  void AnnulerFiltre(bool Restaure);
  // The current record's saved pixels written back (a preview cancelled).
  void RestaureBitmap();
  // The change just made kept inside the selection's shape: 0 hard edge, 1
  // feathered, 2 anti-aliased, as the smoothing items allow.
  void AppliquerMasqueSel(int Mode);
  // What the selection masks and the painting tools read of the active image.
  TSelMaskHost& SelMaskHost() const { return *FSelMaskHost; }
  // The same, with what the layer commands on the selection need too.
  TLayerCommandHost& LayerCommandHost() const { return *FSelMaskHost; }
  // The selection's outline drawn on the current layer.
  void DessinerContour(TColor Couleur, int Largeur, bool Lisser, const QString& Motif);
  // Tool-button hints and undo titles carry the menu short-cut.
  bool AddShortcut = true;
  // The selection smoothing chosen in the Selection menu: 0 "Aucun", 1
  // "Lisser", 2 "Contour progressif".
  int SelLissage = 1;
  // A layer was grown by the last undo preparation.
  bool FlagAutoExpand = false;
  // Runs a direct pixel command on the current layer within LaSelection:
  // permission, bracket, undo step of kind Info titled Titre (empty: by
  // Item), Work, the change kept inside the selection, repaint, and Handler
  // registered for Repeat (a toolbar button as Sender is replaced by Item).
  // Work answering false ends the command after its undo step.
  using TPixelWork = std::function<bool(TBitmap&, const TRect&)>;
  void RunPixelCommand(QObject* Sender, QAction* Item, TModifInfo Info, int MaskMode, const TPixelWork& Work,
                       int RepeatFlag, std::function<void(QObject*)> Handler, const QString& Titre = {});
  // The menu commands, wired one file of handlers at a time.
#include "app/ui/MainForm_Commands.inc"

  // A dialogue owns the image: a modeless dialog or module form, a modal
  // form, a message on screen, or the frame of a layer made from the
  // selection (it holds that layer's creation step).
  bool DialogueOpen() const;
  // The steps of a command that failed taken back (MainForm_UndoStep.cpp),
  // before its report: each step still open that was prepared under the
  // failed event's number or later, or prepared earlier by a command that no
  // dialogue holds open any more when the event that failed came from the
  // loop (Outermost), is undone and removed, and the image, its modified
  // state and Repeat are as they were before it. A dialog that worked on
  // such a step closes. Answers the number from which the failure's
  // changes are taken back: the failed event's, or that of the command of
  // the earliest step taken back when that command began before it (what
  // the command changed before its step, the selection hidden, goes too).
  uint64_t TakeBackSteps(uint64_t FailedEvent, bool Outermost);
  // The current record, a step still open, taken back as a failed
  // command's is, the selection its command hid shown again (its cancel);
  // false when it is none, as for a dialog that a failure's take back
  // closes (its step went already).
  bool TakeBackOpenStep() override;
  // A selection hidden under event From or later (by a command that failed)
  // is shown again as it was.
  void ShowSelectionHiddenSince(uint64_t From);
  // The selection hidden by an Undo or Redo that made another layer
  // current: part of what it did, it stays hidden when the view fails to
  // follow the exchange done; taken back with a failed command's step, it
  // is shown again with the rest.
  void HideSelectionAfterExchange();
  // The current step's change sets the selection's shape and place, which
  // its record does not keep: called before that change, so that the step
  // taken back after a failure puts them back.
  void KeepSelectionInStep();
  // While one lives, the layer current as it was made is the one before the
  // command that makes another current ahead of its step (the Image menu's
  // commands make the background current): the next step listed keeps it
  // for its take-back, and a failure before any step is listed makes it
  // current again.
  class TLayerBeforeStep {
  public:
    explicit TLayerBeforeStep(TMainForm& Form);
    ~TLayerBeforeStep();
    TLayerBeforeStep(const TLayerBeforeStep&) = delete;
    TLayerBeforeStep& operator=(const TLayerBeforeStep&) = delete;

  private:
    TMainForm& F;
    bool FOwner = false;
    int FExceptions = 0;
  };

private:
  void ConnectUndoCommands();
  struct TSelectionBefore;
  std::shared_ptr<TSelectionBefore> SelectionNow() const;
  // Before's outline is moved back, so that memory still short does not
  // keep it out: Before is spent.
  static void PutSelectionBack(TNewImgForm& W, TSelectionBefore& Before) noexcept;
  // The picture a revert moved aside (Kept) moved back into W, layer
  // Current made current again, after a failure.
  void PutPictureBack(TNewImgForm& W, TMyImageLayered& Kept, int Current) noexcept;
  // The selection before a gesture that sets it and only then prepares its
  // step (a shape drawn to be outlined or filled): the next step listed
  // keeps it, as KeepSelectionInStep would have.
  std::shared_ptr<TSelectionBefore> FSelectionForNextStep;
  // The layer current before a command that changed it ahead of its step
  // (TLayerBeforeStep), in its window: the next step listed keeps it.
  struct TLayerBefore {
    QPointer<TNewImgForm> Window;
    int Index = 0;
  };
  std::optional<TLayerBefore> FLayerForNextStep;
  // What a step changes beyond its record, kept from before it is listed.
  struct TOpenStep {
    QPointer<TNewImgForm> Window;
    int Id = 0;
    uint64_t Event = 0;
    // The event its command runs in: begun before Event, which counts the
    // events begun inside it since.
    uint64_t Command = 0;
    int LayerIndex = 0;
    bool ImageModified = false;
    bool FlagUndoModified = false;
    bool FlagUndoAttenuer = false;
    bool FlagUndoPurge = false;
    bool Recycled = false;
    TLastFilter LastFilter;
    // The selection before the step, when its change sets it.
    std::shared_ptr<TSelectionBefore> Selection;
  };
  TOpenStep StateBeforeStep(TNewImgForm& W, int LayerIndex) const;
  // The layer current before Item's step, when the command changed it
  // before its record was made: a step taken back makes it current again.
  void SetStepLayerBefore(const TUndoItem& Item, int LayerIndex);
  // Step is listed: it stays open until the command that prepared it is
  // done (the outermost event over, no dialogue holding it).
  void OpenStep(TOpenStep Step, const TUndoItem& Listed);
  // The open steps done with: what their listing dropped is freed.
  void CloseSteps();
  // The current record, which a cancel or a preview works on; none while a
  // dialog whose step a failure took back closes.
  TUndoItem* StepToCancel() const;
  TLastFilter FLastFilter;
  std::vector<TOpenStep> FOpenSteps;
  // Gone with the window's members, before the widget it is goes: the work
  // that closes the steps may run from the events of that end.
  std::shared_ptr<const bool> FStepsAlive = std::make_shared<const bool>(true);
  // While a failure's steps are taken back.
  bool FTakingBack = false;
  // The window whose shown selection MasquerSelection hid last, and the
  // event number it was hidden under.
  QPointer<TNewImgForm> FSelHiddenWindow;
  uint64_t FSelHiddenEvent = 0;
  std::unique_ptr<TLayerCommandHost> FSelMaskHost;
  // ---- end of undo, redo and repeat ----

  // ---- Selection (MainForm_Selection.cpp) ----
public:
  // Show and hide the active window's selection; hiding keeps its shape,
  // rectangle and points. MasquerSelection does nothing without an image.
  void AfficherSelection();
  void MasquerSelection();
  // Edit the tool's shape (Flag 0 and 2), the current selection's (any
  // Flag but 2), or both (0).
  void ChangerForme(TMyShape Shape, bool MultiLine, int Flag);
  // The default selection rectangle for tools and dialogs: the visible part
  // of the view inset by a tenth of its smaller side, in image coordinates.
  TRect SelectionDefaut() const;
  // The view's selection-drawing events (R in its client coordinates).
  void ImageSelecting(const TRect& R, TSelOption Option);
  // Hints and the windows around the image on or off while a drag or an
  // overlay mode runs.
  void EnableHint(bool Value, bool CheckWindows, bool CheckSelMode);
  void MenuSelToutClick();
  void MenuSelSelectionClick(const QObject* Sender);

  // The Selection menu's other commands (MainForm_SelCommands.cpp).
  void MenuSelCalqueClick();
  void MenuSelInverserClick();
  // The selection moved to Anchor (poCenter, poCenterHorz, poCenterVert) of
  // the image, its size kept.
  void MenuSelCentreClick(TPosition Anchor);
  // R becomes the selection rectangle, centred in the visible part of the
  // image and kept inside it.
  void CentrerSel(TRect R);
  // "Carré" or a proportion of the table, by the item's tag.
  void MenuSelAdapterClick(const QAction* Item);
  // The tool palette's proportions: only while no selection is visible.
  void AfficherSelRatio(double Ratio);
  void MenuSelNouvelleFormeClick(const QAction* Item, bool FromImagePopup);
  void MajMenuForme(QMenu* Menu, bool ImagePopup);
  void SetRoundRectDivisor(int Value);
  void MenuSelRoundRectDivisor1Click(const QAction* Item);
  void MenuSelLissageClick(int Tag);
  void MenuSelCopierClick();
  void MenuSelCollerClick();
  void MenuSelEnregistrerClick();
  // A selection file; a name that is an extension only (".lms") asks for
  // the file.
  void ChargerForme(QString NomFichier);
  // The shape clipboard ("Copier la forme", "Coller la forme"): one for the
  // whole run; Flag, the shape, -1 while empty.
  struct TMemSel {
    TPointsDataEx PointsData;
    bool Invert = false;
    TRect SelBounds;
    int Flag = -1;
  };
  static const TMemSel& ShapeClipboard();
  // The shape clipboard holds a shape.
  static bool ShapeCopied();

private:
  void ConnectSelectionCommands();
  void ConnectSelectionMenuCommands();
  double ScreenRatio() const;
  // Without a visible selection, or answered No: the stored rectangle is
  // placed; Yes keeps the current one.
  bool AskKeepStoredSize();
  void PlaceStored(const TRect& Stored, bool UseStoredPlace);
  // ---- end of selection ----

  // ---- Zoom steps, wheel and keys (MainForm_Zoom.cpp, MainForm_Keys.cpp) ----
public:
  // Flag 0: can zoom in; 1: zoom in; 2: can zoom out; 3: zoom out. True when
  // a step exists in that direction.
  bool ZoomAvantArriere(int Flag);
  void MenuZoomAvantClick(const QObject* Sender);
  void MenuZoomArriereClick(const QObject* Sender);
  // The zoom edit's step (0 automatic .. 15), and setting it.
  int ZoomEditStep() const;
  void SetZoomEditStep(int Step);
  // The wheel at Global turned by Delta (positive away from the user): over
  // the active view's scroll bars it scrolls by 33 pixels, elsewhere it
  // zooms in or out about the image point under the mouse. True when the
  // wheel is the document area's.
  bool FormMouseWheel(int Delta, const QPoint& Global);
  // True while a wheel zoom runs: the zoom keeps the point under the mouse.
  bool FlagZoomSouris = false;
  // The keys of the image windows: the key map of tools and shapes, the
  // zoom keys, F6/F7, Escape; then the view and the selection.
  void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
  void FormKeyPress(QChar Key, Qt::KeyboardModifiers Shift);
  void FormKeyUp(int Key, Qt::KeyboardModifiers Shift);
  // A key for Receiver handled as the image's (Receiver is this window or
  // lies in an image window); true when taken.
  bool RouteImageKey(QWidget* Receiver, QKeyEvent* Key);

private:
  // What MajZoomImage keeps in view, in image coordinates, and bringing it
  // back to the centre after the zoom changed.
  TRect ZoomKeepRect() const;
  // Where the wheel turned, during a wheel zoom (global).
  QPoint FZoomMousePos;
  void ZoomKeepInView(const TRect& Keep);
  void ConnectZoomCommands();
  // ---- end of zoom steps, wheel and keys ----

  // ---- Menu and toolbar state (MainForm_MenuRules.cpp) ----
public:
  // The state the menu rules read, taken now.
  TMenuSnapshot MenuSnapshot() const;
  // The opening handlers of the top menus: the rules of the menu applied to
  // its items (only built commands are ever enabled).
  void ApplyMenuRules(const QString& MenuName);
  // Every menu's rules, so that a short-cut finds its item as the menu would
  // show it: run before any short-cut is matched.
  void RefreshMenuStates();
  // A key that is the short-cut of items the rules disable, which reaches
  // the window unused: refused with a beep, as a click on a button whose
  // command the state refuses. True when refused.
  bool RefuseDisabledShortCut(const QKeyEvent& Key);
  // The toolbar buttons' rules, applied to the commands they run.
  void UpdateToolButtonRules();

private:
  void ApplyMenuRules(const QString& MenuName, const TMenuSnapshot& S);
  void UpdateToolButtonRules(const TMenuSnapshot& S);
  void ConnectMenuRules();
  // MajMenus' work. Short of memory, MajMenus leaves the menus as they
  // were and brings them up to date from the loop, as soon as it can: a
  // command whose change is whole does not fail for its menus.
  void UpdateMenusNow();
  // ---- end of menu and toolbar state ----

  // ---- Modal forms, modules, colours and the image cursor (MainForm_Modal.cpp) ----
public:
  // Form shown modally as an open dialogue; true when it closed with Ok.
  bool ShowModalForm(QDialog* Form);
  // A module's form owns the image (Form), or gives it back (nullptr): every
  // image window disabled, the zoom edit read-only, a dialogue counted.
  void PreparerModule(QWidget* Form);
  // The colour dialog on Couleur; Couleur takes the colour chosen with Ok.
  void AfficherPalette(TColor& Couleur);
  // The colour dialog of AfficherPalette and of every colour edit.
  QColorDialog* GlobalColorDialog = nullptr;
  // The image cursor of the active window follows the tool and the mode.
  void MajCurseurImage() { UpdateImageCursor(); }
  // The brush outline of the active window hidden (not locked: the next
  // move of the mouse over the view shows it again).
  void HideBrushCursor();
  // The clipboard holds a picture; with DansImage an image in 16M mode must
  // also be open to paste into.
  bool CollagePossible(bool DansImage) const;
  // Before a dialog shows: while the dialogs are alpha-blended
  // (DialogsAlphaBlend) every image window paints what is pending now, so
  // that it shows through them up to date. Nothing turns the blending on, so
  // the call changes nothing.
  void CheckUpdateImages();
  bool DialogsAlphaBlend = false;
  // ---- end of modal forms, modules, colours and the image cursor ----

  // ---- Tool palette (MainForm_Palette.cpp) ----
public:
  // The palette, created on the first show (nullptr before), and released
  // before the frame goes (its place is kept in the settings).
  TOutilsForm* Palette() const;
  void CreatePalette();
  void ReleasePalette();
  // A change of the current layer's options from the palette, in the
  // layer-options undo step (consecutive changes of one layer make one).
  void PaletteLayerOption(const std::function<void(TLayerItem&)>& Change);
  // The current pattern loaded from a picture the user picks.
  bool PaletteLoadPattern();
  // The docked palette's part of the frame layout, and its place.
  void PaletteFrameInput(TFrameLayoutInput& In) const;
  void PlaceDockedPalette(const QRect& Area);
  // The painting tools at work on the images (nullptr before the palette).
  TStrokeTools* StrokeTools() const;
  // The view's selection mode and the selection's mouse follow the tool
  // (MainForm_Tools.cpp).
  void VerifierSelModeEtPopup();
  // A stroke still running is ended (and its undo step completed): before
  // an undo, a redo or the preparation of another command's step.
  void EndStrokeInProgress();
  // The stroke that held its step open from its press has ended: the step
  // closes, as a command's does once the command is done.
  void StrokeStepDone();

private:
  std::shared_ptr<TMainPalette> FPaletteHost;
  // ---- end of tool palette ----

  // ---- Image browser (MainForm_Explorer.cpp) ----
public:
  // Tools > "Explorateur d'images" shows and hides it; the active image's
  // folder is followed when asked; file operations keep it in step.
  void ConnectExplorerCommands();
  // The browser, made on first use (nullptr before).
  TExplorForm* Explorer() const { return FExplorer; }
  bool ExplorerVisible() const;
  bool ExplorerBusy() const;
  void ShowExplorer(bool Show);
  // With MenuAuto ticked, the visible browser shows the active image's folder.
  void ExplorerFollowImage();
  void ExplorerFileGone(const QString& FileName);
  void ExplorerFileRenamed(const QString& FileName, const QString& NewName);
  // The docked browser's part of the frame layout, and its place.
  void BrowserFrameInput(TFrameLayoutInput& In) const;
  void PlaceBrowser(const QRect& Area);

private:
  friend class TMainExplorer;
  void ReleaseExplorer();
  std::shared_ptr<TMainExplorer> FExplorerHost;
  TExplorForm* FExplorer = nullptr;
  // ---- end of image browser ----

  // ---- Full screen and slide show (MainForm_FullScreen.cpp) ----
public:
  void ConnectFullScreenCommands();
  // The full-screen view, made on first use.
  TPeForm* FullScreenForm();

private:
  friend class TMainFullScreen;
  std::unique_ptr<TFullScreenHost> FFullScreenHost;
  TPeForm* FPeForm = nullptr;
  void ReleaseFullScreen();

  // ---- Layer distortion and the vector path (MainForm_Distortion.cpp, MainForm_Path.cpp) ----
public:
  // The overlay of mode 1 (VerticesMode) over the active image, or none.
  QPointer<TDeformControl> VerticesSel;
  // The overlay of mode 2, or none.
  QPointer<TPathOverlay> Path;
  // The layer being distorted was just made from the selection: cancelling
  // removes it, its creation step covers the distortion.
  bool FlagTransformNewLayer = false;
  // The free transformation dialog of the current layer is open: the status
  // bar shows the layer's bounds whatever the tool.
  bool TransformLibre = false;
  // The path made from the selection goes back into one when its
  // transformation dialog closes.
  bool AutoSelToPath = false;
  // Where the path file dialogs open.
  QString PathDir;
  // Mode 0 scales (frame kept rectangular), 1 distorts the current layer.
  void StartLayerDistortion(int Mode);
  // The frame's bounds or corners become the layer's pending transformation.
  void UpdateLayerTransformation();
  // The transformation applied in one undo step (an unmoved frame cancels).
  void ValidateLayerDistortion();
  void CancelLayerDistortion();
  // The frame gone, then the interface back from its mode.
  void EndLayerDistortion();
  // The interface back from the frame's mode (and, once a validation
  // changed the layer, its view and thumbnail): the frame cannot come back,
  // so without the memory for it now it is made up from the loop.
  void FollowLayerDistortionEnd();
  TFollowUp FDistortionEnded{this, [this] { FollowLayerDistortionEnd(); }};
  bool FDistortionApplied = false;
  // Layer > Redimensionner le calque (Tag 0) and Distorsion (Tag 1).
  void MenuCalqueTransform2Click(const QObject* Sender, int Tag);
  // Mode 0 a new path, 1 the last path put back, 2 the visible selection
  // converted; a FileName is loaded in move-all mode.
  void StartPathMode(const QString& FileName, int Mode);
  // The path kept for "Rétablir", the overlay gone, the grid as it was.
  // Change: what leaving makes besides (the path made the selection), run
  // once the kept path is made.
  void FreePath(const std::function<void()>& Change = {});
  // The overlay gone and the grid as it was, the path kept as it is.
  void LeavePathMode();
  // The save dialog; true when a file was written.
  bool SavePath();
  // The path transformation dialog closed (Ok or not) while AutoSelToPath.
  void AutoPathToSel(bool Ok);
  // The keys of the overlay modes (the owner forwards them); true when used.
  bool OverlayKeyDown(int Key, Qt::KeyboardModifiers Shift);
  bool OverlayKeyUp(int Key, Qt::KeyboardModifiers Shift);

private:
  void ConnectDistortionCommands();
  void ConnectPathCommands();
  void DistortionUpdating(TSelOption Option);
  // The save question before the path is dropped; false when cancelled.
  bool ConfirmLeavePath();
  void PopPathPopup();
  void PathOpenClick();
  void PathToSelection();
  bool FPathShowGrid = false;
  bool FPathGridAlign = false;
  // ---- end of layer distortion and the vector path ----

  // ---- View display switches (MainForm_Display.cpp) ----
public:
  void MenuAfficherGrilleClick();
  void MenuAfficherMagnGrilleClick();
  void MenuAffichageBarrePluginsClick();

private:
  void ConnectDisplayCommands();
  // ---- end of view display switches ----

  // ---- Module libraries (MainForm_Modules.cpp, MainForm_ModuleServices.cpp) ----
public:
  // The module submenus and about items hidden until a module fills them.
  void HideModuleMenus();
  // The modules of Folder and its sub-folders registered, sorted and given
  // their menu items; their number (0 when modules are not loaded).
  int ScanModules(const QString& Folder);
  // A module toolbar button for each module of the toolbar list (all when
  // it is empty), at most 20; how many.
  int FillModuleToolBar(QToolBar* Bar);
  const std::vector<TPluginItem>& Modules() const;
  // A module library is loaded: a module is running.
  bool IsModuleLoaded() const;
  // A colour picked and a point clicked on the image, for the running module.
  void ForwardColorPick(TColor Color) const;
  void ForwardPointClick(TPoint Point, Qt::MouseButton Button) const;
  // Tab while a module runs: its window, activated, moves to its next
  // control (Forward) or its previous one, as a dialog does.
  void ModuleDialogTab(bool Forward) const;
  // Each module item or button of Items enabled by its module's rule.
  void MenuPluginClick(const QList<QAction*>& Items);
  void MajBtnPlugins();
  // Remember: a filter run offers Edit > Repeat (not from its toolbar button).
  void PluginMenuClick(int N, QObject* Sender, bool Remember = true);
  void PluginAProposClick(int N);
  // A module of another kind than filter or image run in a dialogue bracket.
  void RunModule(const TPluginItem& Item);
  // A filter or image module run as one undo step (a filter refuses an
  // empty work area); a failed run takes its change back. True when it ran.
  bool RunImageModule(const TPluginItem& Item);

private:
  void AddModuleMenus(int N);
  QIcon ModuleIcon(int Index) const;
  TModuleEnableState ModuleEnableState() const;
  std::shared_ptr<TModuleHost> FModuleHost;
  // ---- end of module libraries ----

  // ---- Edit menu and image management (MainForm_Edit.cpp, MainForm_FileManagement.cpp) ----
public:
  // The work rectangle clipped to the current layer erased: on a layer
  // without mask filled with the background's transparent colour (else the
  // palette's second colour) inside the selection's shape; on a layer with a
  // mask made transparent (255) there. Nothing when the rectangle is empty.
  void EffacerSelection();
  // True when the clipboard holds a picture; else its message.
  bool CheckClipboardImage();
  // The current file's actions of Tools > image management: 0 open with the
  // associated program, 1 copy to a folder, 2 move to a folder, 3 rename, 4
  // send to the trash. Caption is the asking item's cleaned caption. The
  // resulting file name, '' when nothing was done.
  QString CurrentFileAction(const QString& Caption, const QString& FileName, int Action);

private:
  void MenuEditionCopierClick(QObject* Sender, QAction* Item);
  void MenuEditionCollerSelClick(QObject* Sender);
  // A paste that adds a layer named Name (false when nothing was pasted),
  // then the layer tool and its undo step titled Title.
  void PasteNewLayer(const std::function<bool(const QString& Name)>& Paste, const QString& Title);
  void MenuEditionCollerInClick(int Tag);
  void MenuEditionCollerImgClick(QObject* Sender);
  void MenuEditionCollageAlphaClick(QAction* Item);
  void MenuEditionEffacerClick();
  void MenuEditionMotifClick();
  void MenuEditionRemplirMotifClick(QObject* Sender);
  void MenuPurgerHistoriqueClick();
  void MenuTransformClick(QAction* Item, bool FromPopup);
  void MenuGestionImageClick(QAction* Item);
  void MenuNaviguerClick(QAction* Item);
  // The window editing FileName takes NewName: title, window-menu entry,
  // recent files and status.
  void FileRenamed(const QString& FileName, const QString& NewName);
  // The services the layer, clipboard and new-image routines reach the
  // window through (owned by the window).
  class TEditHosts* FEditHosts = nullptr;
  // ---- end of edit menu and image management ----

  // MajMenus' follow-up, and alike for the zoom and status that
  // TailleChangee shows. Last, so that they go first: their timers' removal
  // is an event the application handles, and the work it runs then reads
  // the window's other members.
  TFollowUp FMenusFollow{this, [this] { UpdateMenusNow(); }};
  TFollowUp FSizeFollow{this, [this] {
    MajZoomImage();
    AfficherInfos();
  }};
};
