// TOutilsForm, the tool palette: the one window that chooses what a press on
// an image does. From top to bottom: the foreground and background colours
// with the swap and black-and-white icons, the rainbow strip and the colour
// strip with its previous/next buttons, eighteen tool buttons in rows of
// three, and the option page of the active tool. It floats as a tool window
// or is docked at the left or right edge of the main window, keeps its
// settings in the dialog-settings file, and offers the image brushes and
// nozzles of the data folders. Depends on the dialog base and controls of
// ui/, the brush lists and colour strips of tools/, and reaches the main
// window only through TPaletteServices.
//
// The image windows ask it which tool is active through the predicates
// (IsBrushTool ...); the stroke engine reads its option controls by name.
#pragma once

#include "platform/Colors.h"
#include "tools/ui/BrushLists.h"
#include "tools/ui/PaletteServices.h"
#include "ui/DlgMain.h"

#include <QPointer>

#include <array>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TColorSwatch;
enum class TButtonPicture;
class TSpecialEdit;
class TSpinEdit2;
class TStripImage;
class TTrackBar;

// Tool ids: 0 selection (also any value outside 1..17), 1 pipette, 2 magic
// wand, 3 line, 4 fill, 5 airbrush, 6 brush, 7 advanced brush, 8 drop,
// 9 finger, 10 clone stamp, 11 hand scroll, 12 eraser, 13 layer tool,
// 14 retouch, 15 deform, 16 art brush, 17 nozzle.
using TToolId = int;
inline constexpr int ToolCount = 18;

// Option pages of the notebook, by index.
enum TOptionPage {
  pgSel, pgPipette, pgLigne, pgRemplir, pgDessin, pgDessin2, pgGoutte, pgScroll, pgAero, pgTampon, pgMagic,
  pgDoigt, pgCalque, pgRetouche, pgDeform, pgArt, PgNoz, OptionPageCount
};

// The palette's place: read by the main window as [Tools] ToolsPalette and
// ToolsAlignment (0 floating, 1 docked left, 2 docked right).
inline bool PaletteShown = false;
inline int PaletteAlignment = 2;

// The palette's slider look: thumb length scaled to the screen resolution,
// no tick marks.
void StylePaletteTrackBar(TTrackBar* TrackBar);
// A list's or drop-down edit's font one step smaller: a point, or a pixel
// for a font given in pixels.
void ShrinkListFont(QWidget* Control);

class TOutilsForm : public TMainDialogForm {
  Q_OBJECT
public:
  // FormCreate: builds the palette in the docking state PaletteAlignment,
  // loads the nozzle list.
  explicit TOutilsForm(TPaletteServices& Services, QWidget* Parent = nullptr);
  ~TOutilsForm() override;

  // ---- Tools
  void SetTool(TToolId Id);
  TToolId Tool() const;
  QToolButton* ToolButton(TToolId Id) const { return FToolButtons[size_t(Id)]; }
  // The tool's own hint, without its key: it titles the tool's undo steps.
  QString ToolHint(TToolId Id) const;
  // The click of every tool button.
  void ToolBtnClick(QToolButton* Sender);
  // A failure's take-back: the tool picked in the event From or after
  // gives way, whole, to the one set up before that event.
  void PutBackToolPickedSince(uint64_t From);
  QStackedWidget* NbkOptions() const { return FNbkOptions; }
  // Enables the tools for the active image and layer; a disabled tool that
  // is down gives way to the selection tool.
  void MajBoutons();
  bool ToolPaletteVisible() const;

  // ---- Predicates (Ctrl and Space as held at the time of the call)
  bool IsSelectTool() const;
  bool IsSelPaused() const;
  bool IsAllSelectTool() const;
  bool IsPipetteTool() const;
  bool IsMagicTool() const;
  bool IsLineTool() const;
  bool IsFillTool() const;
  bool IsGoutteTool() const;
  bool IsAeroTool() const;
  bool IsDoigtTool() const;
  bool IsRetoucheTool() const;
  bool IsLayerTool() const;
  // The layer tool's button is down, whatever dialog is open (the tool
  // predicates answer false while one is): what the status bar follows.
  bool LayerButtonDown() const;
  bool IsDeformTool() const;
  bool IsArtTool() const;
  bool IsNozzleTool() const;
  bool IsBrushTool() const;
  bool IsScrollTool() const;
  bool IsTamponTool() const;
  bool IsTamponTool2() const;
  bool IsTamponToolInit() const;
  bool IsDrawWithCursorTool() const;
  bool IsFillContourTool() const;
  bool IsDrawing() const { return StrokeRunning; }
  // A painting stroke runs (set by the stroke engine).
  bool StrokeRunning = false;
  // A Shift + press continues the last brush stroke with a straight line.
  bool CanDrawBrushLine = false;
  // Which brush page the eraser uses: 0 the built-in brushes, 1 the list.
  int GommePageIndex = 0;

  // ---- Colours
  TColor GetColor(bool Back) const;
  void SetColor(TColor Value, bool Back);
  void ImgSwapClick();
  void ImgNBClick();
  // Leaving the web colour edit: valid text becomes the foreground colour,
  // invalid text is replaced by the current one.
  void ValidateEdiHTML();

  // ---- Colour strip
  int ColorsIndex() const { return FColorsIndex; }
  void SetGradIndex(int Index);
  void BtnPrevGradClick();
  void BtnNextGradClick();
  TStripImage* ImgGrad() const { return FImgGrad; }
  TStripImage* ImgGrad2() const { return FImgGrad2; }

  // ---- Layer page
  void MajOptionsCalques();
  // The caption and blend code of the blend menu's item Index; an empty
  // caption for a separator or an index out of range.
  void LayerModeMenuItem(int Index, QString& Caption, int& Tag) const;

  // ---- Brushes and nozzles
  TBrushList& Brushes() { return FBrushes; }
  TNozzleList& Nozzles() { return FNozzles; }
  QString CurrentFileBrush() const { return FBrushes.CurrentFile; }
  void LoadBrushSet(const QString& Name);
  // Runs Load on the brush list and shows the list again.
  void LoadBrushList(const std::function<void()>& Load);
  // The nozzles folder's tubes into the nozzle list, entry 0 selected when
  // there is one.
  void LoadNozzles();
  // Mirrors the selected brush (the mirror state is kept in the buttons'
  // tags).
  void TBSymClick(bool Horizontal);
  // The brush-file menu: "Réinitialiser", a separator, one item per brush
  // file of the brushes folder but the default one.
  QMenu* BrushFileMenu();
  // The brush-outline cursor's shape for the current tool.
  void MajCureseurExData();

  // ---- Docking, focus and edits
  int GetAlignment() const;
  void SetAlignment(int Value);
  int WidthNeeded(int AHeight) const;
  int DefWidth() const { return FDefWidth; }
  int DefHeight() const { return FDefHeight; }
  int VHeight() const { return FVHeight; }
  // The focused spin edit or edit of the palette (with All also a focused
  // slider or an open list); nullptr when none or the palette is hidden.
  QWidget* FindEditingControl(bool All) const;
  bool IsEditing(bool All) const { return FindEditingControl(All) != nullptr; }
  // Commits every spin edit and the web colour edit; true when one of them
  // had the focus.
  bool ValidateEditControls();
  void ResetFocus();

  // ---- Dialog settings
  void UpdateControls() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  QString GetIniCustomVar(int Index) override;
  void SetIniCustomVar(int Index, const QString& Value) override;

  // A named control of the palette (the option controls carry the names of
  // the stroke engine, e.g. "SERBrush").
  template <class T>
  T* Control(const char* Name) const {
    return findChild<T*>(QString::fromLatin1(Name));
  }

  // Key state as the predicates see it: Ctrl and Space are tracked from the
  // application's key events.
  bool KeyHeld(int Key) const;

protected:
  void FormShow() override;
  void FormHide() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  // The tool's button is down; and no dialogue form is registered.
  bool Down(TToolId Id) const;
  bool DownAlone(TToolId Id) const;
  const char* ToolKey(TToolId Id) const;
  // Outils_Hints.cpp: the buttons' hints, once, when the palette is made.
  void TranslateToolsWindow();
  // Outils_Captions.cpp
  void TranslateCaptions();
  // Outils_Pages.cpp
  void CreateOptionPages();
  // The pictures of the tool, selection and brush buttons.
  void AssignToolBarImages();
  QWidget* NewPage(TOptionPage Page);
  TSpinEdit2* AddSpin(QWidget* Page, const char* Name, const QString& Caption, int Min, int Max, int Default,
                      QMenu* Presets);
  TTrackBar* AddSlider(QWidget* Page, const char* Name, const QString& Caption, int Min, int Max, int Default);
  QLabel* AddUnderlinedLabel(QWidget* Page, const char* Name);
  QCheckBox* AddCheck(QWidget* Page, const char* Name, const QString& Caption, bool Checked);
  // An arrow box of the line page with its picture (ImgFleche1, ImgFleche2).
  QCheckBox* AddArrowCheck(QWidget* Page, const char* Name, const char* PictureName, TButtonPicture Picture,
                           const QString& Caption);
  QRadioButton* AddRadio(QWidget* Page, const char* Name, const QString& Caption, bool Checked);
  TSpecialEdit* AddChoice(QWidget* Page, const char* Name, const QString& Caption, QMenu* Menu, int Index);
  // A preset chosen in the menu of a spin edit or drop-down edit.
  void SESelectItem(QObject* Sender);
  QMenu* NewMenu(const char* Name, const QStringList& Items, const QList<int>& Tags = {});
  void CreatePresetMenus();
  void CreateSelectionPage();
  void CreatePipettePage();
  void CreateLinePage();
  void CreateFillPage();
  void CreateBrushPage();
  void CreateListPages();
  void CreateDropPage();
  void CreateScrollPage();
  void CreateAirbrushPage();
  void CreateStampPage();
  void CreateMagicPage();
  void CreateFingerPage();
  void CreateLayerPage();
  void CreateRetouchPage();
  void CreateDeformPage();
  void CreateArtPage();
  void EdiDessinModeChange();
  void EdiRetoucheChange();
  // The drop-down edit's hint: its full text when the text shown is
  // shortened to fit, else none.
  void UpdateEdiHint(TSpecialEdit* Edit);
  void CBTamponClick();
  // The clone's and the fill's "Motif" boxes: ticking one loads a pattern
  // when there is none (cleared again when none loads); each shows its
  // pattern toolbar while ticked.
  void PatternBoxClick(QCheckBox* Box);
  QWidget* AddPatternBar(QWidget* Page, const char* Name, int Number);
  void CBLineStyleChange();
  void BtnBrushClick(QToolButton* Sender);
  void TBSelClick(QToolButton* Sender);
  // Outils_Colors.cpp
  void CreateColorArea();
  void ShowColorValues(TColor C);
  void PnlCouleurClick(bool Back);
  void StripPick(TStripImage* Strip, int X, int Y, bool Back);
  void DrawGrad();
  // Outils_Layer.cpp
  void LayerOptionChanged(QObject* Sender);
  // Outils_Dock.cpp
  // Every page's controls for the screen resolution (StylePaletteTrackBar
  // for the sliders).
  void RescaleOptionPages();
  void Layout();
  // Every control into the client-filling scroll box (_ScrollBox).
  void WrapInScrollBox();
  // The notebook ends under the last control the shown page keeps; with the
  // eraser, the page switch and "Inverser" sit at its foot.
  void PlaceEraserControls(bool Eraser);
  // Below the main window's toolbars at its right; a floating palette only.
  void PlacePalette();
  // A window is placed by its frame, which the window manager adds only
  // after the palette's show: when the palette's window hears of it (a move,
  // resize or expose), a palette whose client area still stands where the
  // show put it is moved again so that its frame stands there (PlacePalette's
  // position, or the stored one). Until the user's first key or click, a
  // placed palette also follows the main window, which the window manager
  // may still be framing and placing. A palette the user moved stays put.
  void GeometryChanged(const QObject* Watched);
  void PlaceAgain();
  void KeepShownPosition(QPoint At, bool Placed);
  QMargins FrameMargins() const;
  void MoveFrameTo(QPoint At);

  TPaletteServices& FServices;
  std::array<QToolButton*, ToolCount> FToolButtons{};
  QButtonGroup* FToolGroup = nullptr;
  // The tool whose button and options were last set up whole; the one
  // before the latest event that picked a tool, and that event.
  TToolId FSetUpTool = 0; // the selection tool
  TToolId FToolBefore = 0;
  uint64_t FToolPickedIn = 0;
  QWidget* FTlbBtn = nullptr;
  QStackedWidget* FNbkOptions = nullptr;
  QWidget* FContent = nullptr;
  TColorSwatch* FPnlCouleur = nullptr;
  TColorSwatch* FPnlFond = nullptr;
  QToolButton* FImgSwap = nullptr;
  QToolButton* FImgNB = nullptr;
  TStripImage* FImgGrad = nullptr;
  TStripImage* FImgGrad2 = nullptr;
  QToolButton* FBtnPrevGrad = nullptr;
  QToolButton* FBtnNextGrad = nullptr;
  QToolButton* FBtnGommePlus = nullptr;
  QCheckBox* FCBInvertGomme = nullptr;
  QList<QToolButton*> FBrushButtons; // TlbDessin
  QList<QToolButton*> FSelButtons;   // TlbSel
  QMenu* FPopLayerMode = nullptr;
  QMenu* FPopBrushFile = nullptr;
  QComboBox* FCBBrush = nullptr;
  QComboBox* FCBNozzle = nullptr;
  QToolButton* FTBSymHorz = nullptr;
  QToolButton* FTBSymVert = nullptr;
  TBrushList FBrushes;
  TNozzleList FNozzles;
  int FColorsIndex = -1;
  int FAlignment = -1; // before the first SetAlignment
  int FDefWidth = 0;
  int FDefHeight = 0;
  int FPageHeight = 0; // the notebook's height, enough for every page
  int FVHeight = 0;
  bool FIgnoreLayerOptionChange = false;
  bool FCtrlHeld = false;
  bool FSpaceHeld = false;
  // The frame position the palette was shown at, its client area and frame
  // then, and whether PlacePalette chose it.
  QPoint FShownAt, FShownClient;
  QMargins FShownFrame;
  bool FShownPlaced = false;
  bool FFollowMainWindow = true; // until the user's first key or click
  bool FReplacePending = false, FReplaceOnFrame = false, FReplaceOnMain = false;
};
