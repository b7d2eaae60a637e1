/*
 * Builds and drives the tool palette: a grid of exclusive tool buttons, three per row in
 * ToolOrder, above a stack of option pages, one shown per tool. ToolRows, indexed by tool id,
 * gives each button's object name, hint, keys and page, and the unnamed enum lists the ids in that
 * same order. A click goes through ToolBtnClick, which sets the page and the eraser's variant of
 * it and tells the services; MajBoutons enables each tool from the current image and layer and
 * falls back to the selection tool when the checked one gets disabled. An application-wide event
 * filter tracks Ctrl and Space, which the predicates use to turn tools into the pipette or the
 * hand scroll while held.
 */
#include "tools/ui/Outils.h"

#include "document/Pattern.h"
#include "i18n/LibLang.h"
#include "tools/ui/PaletteWidgets.h"
#include "ui/Application.h"
#include "ui/DrawnToolButton.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/UtilsDPI.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// One row of ToolRows: the button's object name, its untranslated hint, the translated hint's id,
// the key text and the option page.
struct TToolRow {
  const char* Name;
  const char* Hint;
  TrId Translated; // the hint of a language module
  const char* Key;
  int Page;
};

// By tool id: the button, its hint (also the title of its strokes' undo
// records), the keys that choose it and its option page.
constexpr TToolRow ToolRows[ToolCount] = {
    {"BtnSel", "Outil Sélection", TrId::GetTrHntSelTool, "A..J", pgSel},
    {"BtnPipette", "Outil Pipette", TrId::GetTrHntPipetteTool, "K", pgPipette},
    {"BtnMagic", "Outil Baguette magique", TrId::GetTrHntWandTool, "L", pgMagic},
    {"BtnLigne", "Outil Ligne", TrId::GetTrHntLineTool, "M", pgLigne},
    {"BtnRemplir", "Outil Remplissage", TrId::GetTrHntFillTool, "N", pgRemplir},
    {"BtnAero", "Outil Aérographe", TrId::GetTrHntSprayTool, "O", pgAero},
    {"BtnPinceau1", "Outil Pinceau", TrId::GetTrHntPaintbrushTool, "P", pgDessin},
    {"BtnPinceau2", "Outil Pinceau avancé", TrId::GetTrHntPaintbrush2Tool, "Q", pgDessin2},
    {"BtnGoutte", "Outil Flou", TrId::GetTrHntBlurTool, "R", pgGoutte},
    {"BtnDoigt", "Outil Doigt", TrId::GetTrHntFingerTool, "S", pgDoigt},
    {"BtnTampon", "Outil Tampon de clonage", TrId::GetTrHntCloneStampTool, "T", pgTampon},
    {"BtnScroll", "Outil Déplacement", TrId::GetTrHntScrollTool, "U", pgScroll},
    {"BtnGomme", "Outil Gomme", TrId::GetTrHntEraseTool, "V", pgDessin},
    {"BtnLayer", "Outil Gestionnaire de calques", TrId::GetTrHntLayerTool, "W", pgCalque},
    {"BtnRetouche", "Outil Retouche", TrId::GetTrHntRetouchTool, "X", pgRetouche},
    {"BtnDeform", "Outil Déformation", TrId::GetTrHntDeformTool, "Y", pgDeform},
    {"BtnArt", "Outil Pinceau artistique", TrId::GetTrHntArtTool, "Z", pgArt},
    {"BtnNozzle", "Outil Nozzle", TrId::GetTrHntNozzlesTool, "0", PgNoz},
};

// The buttons' order on the palette, three per row.
constexpr TToolId ToolOrder[ToolCount] = {0, 13, 11, 1, 2, 3, 4, 5, 12, 6, 7, 10, 8, 9, 14, 15, 16, 17};

// The ids follow the order of ToolRows, so ToolRows[BtnGomme] is the eraser's row; a new tool
// needs a row there and a place in ToolOrder.
enum : TToolId {
  BtnSel, BtnPipette, BtnMagic, BtnLigne, BtnRemplir, BtnAero, BtnPinceau1, BtnPinceau2, BtnGoutte, BtnDoigt,
  BtnTampon, BtnScroll, BtnGomme, BtnLayer, BtnRetouche, BtnDeform, BtnArt, BtnNozzle
};

constexpr int ToolButtonSide = 28;

} // namespace

TOutilsForm::TOutilsForm(TPaletteServices& Services, QWidget* Parent) : TMainDialogForm(Parent), FServices(Services) {
  setObjectName(QStringLiteral("OutilsForm"));
  setWindowTitle(QStringLiteral("Outils"));
  setWindowFlags(Qt::Tool);
  FContent = new QWidget(this);
  CreateColorArea();
  FTlbBtn = new QWidget(FContent);
  FTlbBtn->setObjectName(QStringLiteral("TlbBtn"));
  auto* Grid = new QGridLayout(FTlbBtn);
  Grid->setContentsMargins(0, 0, 0, 0);
  Grid->setSpacing(0);
  FToolGroup = new QButtonGroup(this);
  FToolGroup->setExclusive(true);
  // K is the position on the palette and Id the tool at that position; the group's id is the tool
  // id, which Tool() returns.
  for (int K = 0; K < ToolCount; ++K) {
    const TToolId Id = ToolOrder[K];
    auto* Button = new TDrawnToolButton(TDrawnToolButton::TLook::Shadow, FTlbBtn);
    Button->setObjectName(QString::fromLatin1(ToolRows[Id].Name));
    Button->setCheckable(true);
    Button->setAutoRaise(true);
    Button->setFixedSize(ScaleByDPI(ToolButtonSide), ScaleByDPI(ToolButtonSide));
    Button->setFocusPolicy(Qt::NoFocus);
    FToolGroup->addButton(Button, Id);
    FToolButtons[size_t(Id)] = Button;
    Grid->addWidget(Button, K / 3, K % 3);
    connect(Button, &QToolButton::clicked, this, [this, Button] { ToolBtnClick(Button); });
  }
  FNbkOptions = new QStackedWidget(FContent);
  FNbkOptions->setObjectName(QStringLiteral("NbkOptions"));
  // The option pages must exist before the lines below look up their controls by name.
  CreateOptionPages();
  RescaleOptionPages();
  AssignToolBarImages();
  for (const char* Name : {"EdiDessinMode", "EdiArtMode", "EdiRetouche", "EdiLayerMode"})
    ShrinkListFont(Control<QWidget>(Name));
  TranslateCaptions();
  ShowColorValues(GetColor(false));
  TranslateToolsWindow();
  // The selection tool is down and its page shown from the start, without going through
  // ToolBtnClick.
  FToolButtons[BtnSel]->setChecked(true);
  FNbkOptions->setCurrentIndex(pgSel);
  Layout();
  LoadNozzles();
  // Installed on the whole application, so key and mouse events of every window reach eventFilter.
  qApp->installEventFilter(this);
  // The palette keeps its settings; it registers no dialog mode.
  IniCustomVarCount = 6;
  SaveToIniFile = true;
  AutoSaveIni = false;
  DialogMode = TMainDialogMode::dmNone;
  SetAlignment(PaletteAlignment);
}

TOutilsForm::~TOutilsForm() {
  qApp->removeEventFilter(this);
  // Removes the palette's callback from the current pattern, so the pattern keeps no handler into
  // a destroyed form.
  CurrentPattern().OnClear = nullptr;
}

// -1 when no button is checked, as QButtonGroup::checkedId returns.
TToolId TOutilsForm::Tool() const { return FToolGroup->checkedId(); }

QString TOutilsForm::ToolHint(TToolId Id) const {
  return TranslationLoaded() ? Tr(ToolRows[Id].Translated) : QString::fromUtf8(ToolRows[Id].Hint);
}
const char* TOutilsForm::ToolKey(TToolId Id) const { return ToolRows[Id].Key; }

void TOutilsForm::SetTool(TToolId Id) {
  // Any id out of range, including negative ones, falls back to the selection tool.
  if (Id < 1 || Id >= ToolCount) Id = BtnSel;
  QToolButton* Button = FToolButtons[size_t(Id)];
  // A disabled tool is not chosen, and the current tool stays.
  if (Button->isEnabled()) ToolBtnClick(Button);
}

void TOutilsForm::ToolBtnClick(QToolButton* Sender) {
  // Only the first click within one event records the tool set up before it; further clicks in
  // that same event keep that record, which PutBackToolPickedSince returns to.
  if (const uint64_t Event = CurrentEventNumber(); Event != FToolPickedIn) {
    FToolBefore = FSetUpTool;
    FToolPickedIn = Event;
  }
  Sender->setChecked(true);
  CanDrawBrushLine = false;
  const TToolId Id = FToolGroup->id(Sender);
  const bool Eraser = Id == BtnGomme;
  // The eraser shares a brush page, picked by GommePageIndex: 1 gives the advanced brush page, any
  // other value the plain one.
  FNbkOptions->setCurrentIndex(Eraser ? (GommePageIndex == 1 ? pgDessin2 : pgDessin) : ToolRows[Id].Page);
  // The eraser has no drawing mode, spacing or fade; it may restore opacity
  // on a layer with transparency.
  Control<QWidget>("EdiDessinMode")->setVisible(!Eraser);
  for (const char* Name : {"TBBrushStep2", "Label33", "TBBrushStep", "Label22", "CBFade", "LblBrushMode"})
    Control<QWidget>(Name)->setVisible(!Eraser);
  FBtnGommePlus->setVisible(Eraser);
  FCBInvertGomme->setVisible(Eraser && FServices.UneImage() && FServices.CurrentLayer().HasAlpha);
  PlaceEraserControls(Eraser);
  if (Id == BtnLayer) MajOptionsCalques();
  if (Id == BtnPinceau1 || Id == BtnGomme) {
    // The last checked brush button wins, the first when none is checked; clicking it again sets
    // up the brush options for this tool.
    QToolButton* Down = FBrushButtons.first();
    for (QToolButton* Button : std::as_const(FBrushButtons))
      if (Button->isChecked()) Down = Button;
    BtnBrushClick(Down);
  }
  ResetFocus();
  FServices.ToolChanged(Id == BtnLayer);
  MajCureseurExData();
  // Set last, after every option was set up, so PutBackToolPickedSince can tell a half set up tool
  // from a finished one.
  FSetUpTool = Id;
}

void TOutilsForm::PutBackToolPickedSince(uint64_t From) {
  // Nothing to undo when no tool was picked, or when it was picked in an event before From.
  if (!FToolPickedIn || FToolPickedIn < From) return;
  FToolPickedIn = 0;
  // The button may be down with its options half set up.
  if (Tool() != FToolBefore || FSetUpTool != FToolBefore) ToolBtnClick(FToolButtons[size_t(FToolBefore)]);
}

bool TOutilsForm::ToolPaletteVisible() const { return !FServices.Terminating() && isVisible(); }

// ---- Predicates --------------------------------------------------------------

bool TOutilsForm::KeyHeld(int Key) const {
  // Only Ctrl and Space are tracked; any other key reads as not held.
  if (Key == Qt::Key_Control) return FCtrlHeld;
  return Key == Qt::Key_Space && FSpaceHeld;
}

bool TOutilsForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Move || Event->type() == QEvent::Resize || Event->type() == QEvent::Expose)
    GeometryChanged(Watched);
  else if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::MouseButtonPress)
    FFollowMainWindow = false;
  if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    const bool Down = Event->type() == QEvent::KeyPress;
    if (Key->key() == Qt::Key_Control) FCtrlHeld = Down;
    // Auto-repeated presses are ignored, so a held Space keeps the state it had at the first
    // press.
    if (Key->key() == Qt::Key_Space && !Key->isAutoRepeat()) FSpaceHeld = Down;
  } else if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseMove ||
             Event->type() == QEvent::MouseButtonRelease) {
    // Each mouse event says whether Ctrl is down: a release that the window
    // system gave to a dialog, or dropped while one was modal, is not lost.
    FCtrlHeld = static_cast<QMouseEvent*>(Event)->modifiers() & Qt::ControlModifier;
  } else if (Event->type() == QEvent::ApplicationStateChange) {
    // Leaving or regaining the application clears both keys, since their releases may have gone
    // elsewhere.
    FCtrlHeld = FSpaceHeld = false;
  } else if (Event->type() == QEvent::Resize) {
    // A drop-down edit's room changed: whether its text is shortened too.
    if (auto* Edit = qobject_cast<TSpecialEdit*>(Watched); Edit && isAncestorOf(Edit) && Edit->DropDownMenu())
      UpdateEdiHint(Edit);
  }
  // The events are only observed: the base filter decides whether they go on.
  return TMainDialogForm::eventFilter(Watched, Event);
}

bool TOutilsForm::IsSelectTool() const {
  // While a dialog form is up and no pipette form is, the selection tool counts as chosen whatever
  // button is down.
  return Down(BtnSel) || (FServices.IsDialogueForm() && !FServices.HasPipetteForm());
}
bool TOutilsForm::IsSelPaused() const { return FServices.UneImage() && FServices.SelPaused(); }
bool TOutilsForm::IsAllSelectTool() const { return IsSelectTool() || IsMagicTool(); }

bool TOutilsForm::Down(TToolId Id) const { return FToolButtons[size_t(Id)]->isChecked(); }
// DownAlone is false while a dialog form is up, which turns most tools off without unchecking
// their buttons.
bool TOutilsForm::DownAlone(TToolId Id) const { return Down(Id) && !FServices.IsDialogueForm(); }

bool TOutilsForm::IsMagicTool() const { return DownAlone(BtnMagic); }
bool TOutilsForm::IsLineTool() const { return DownAlone(BtnLigne); }
bool TOutilsForm::IsFillTool() const { return DownAlone(BtnRemplir); }
bool TOutilsForm::IsGoutteTool() const { return DownAlone(BtnGoutte); }
bool TOutilsForm::IsAeroTool() const { return DownAlone(BtnAero); }
bool TOutilsForm::IsDoigtTool() const { return DownAlone(BtnDoigt); }
bool TOutilsForm::IsRetoucheTool() const { return DownAlone(BtnRetouche); }
bool TOutilsForm::IsLayerTool() const { return DownAlone(BtnLayer); }
bool TOutilsForm::LayerButtonDown() const { return Down(BtnLayer); }
bool TOutilsForm::IsDeformTool() const { return DownAlone(BtnDeform); }
bool TOutilsForm::IsArtTool() const { return DownAlone(BtnArt); }
bool TOutilsForm::IsNozzleTool() const { return DownAlone(BtnNozzle); }

bool TOutilsForm::IsBrushTool() const {
  // The plain brush, the advanced brush and the eraser all count as brush tools.
  return (Down(BtnPinceau1) || Down(BtnPinceau2) || Down(BtnGomme)) &&
         !FServices.IsDialogueForm();
}

bool TOutilsForm::IsPipetteTool() const {
  if (Down(BtnPipette) || FServices.HasPipetteForm()) return true;
  // Ctrl turns the brush, line, fill and airbrush into the pipette while it
  // is held.
  return !IsDrawing() && KeyHeld(Qt::Key_Control) &&
         (IsBrushTool() || IsLineTool() || IsFillTool() || IsAeroTool());
}

bool TOutilsForm::IsScrollTool() const {
  if (DownAlone(BtnScroll)) return true;
  // Space turns the drawing tools, the fill and a paused selection into the
  // hand scroll while it is held.
  return !IsDrawing() && KeyHeld(Qt::Key_Space) && (IsDrawWithCursorTool() || IsFillTool() || IsSelPaused());
}

bool TOutilsForm::IsTamponTool() const {
  // CBTamponMotif chooses between the two clone-stamp variants; Ctrl held turns either off.
  return DownAlone(BtnTampon) && !Control<QCheckBox>("CBTamponMotif")->isChecked() &&
         !KeyHeld(Qt::Key_Control);
}
bool TOutilsForm::IsTamponTool2() const {
  return DownAlone(BtnTampon) && Control<QCheckBox>("CBTamponMotif")->isChecked() &&
         !KeyHeld(Qt::Key_Control);
}
bool TOutilsForm::IsTamponToolInit() const {
  // Ctrl held with the plain clone stamp sets its source point instead of painting.
  return DownAlone(BtnTampon) && !Control<QCheckBox>("CBTamponMotif")->isChecked() &&
         KeyHeld(Qt::Key_Control);
}

bool TOutilsForm::IsDrawWithCursorTool() const {
  // Every tool that follows the cursor on the picture, the line included.
  return IsBrushTool() || IsGoutteTool() || IsAeroTool() || IsTamponTool() || IsTamponTool2() || IsRetoucheTool() ||
         IsDeformTool() || IsArtTool() || IsNozzleTool() || IsDoigtTool() || IsLineTool();
}

bool TOutilsForm::IsFillContourTool() const {
  const auto On = [this](const char* Name) {
    const QCheckBox* Box = Control<QCheckBox>(Name);
    // The palette as a whole is disabled while a drag runs: only the
    // option's own state counts.
    return Box->isChecked() && Box->isEnabledTo(this);
  };
  return IsSelectTool() && !FServices.IsDialogueForm() && (On("CBContour") || On("CBRemplir"));
}

// ---- Enabling ------------------------------------------------------------------

void TOutilsForm::MajBoutons() {
  const bool U = FServices.UneImage();
  const TPaletteLayerInfo Layer = U ? FServices.CurrentLayer() : TPaletteLayerInfo{};
  // C: a 16-million-colour image; L: a layer neither locked nor hidden; B: a bitmap layer; T: a
  // background without transparent colour.
  const bool C = U && FServices.Mode16M();
  const bool L = U && !Layer.Locked && Layer.Visible;
  const bool B = U && Layer.IsBitmap;
  const bool T = U && !FServices.BackgroundTransparent();
  // Every painting tool needs all of these; U is repeated here though C and L already include it.
  const bool Paint = U && C && L && B && T;
  std::array<bool, ToolCount> Enabled{};
  for (TToolId Id : {BtnLigne, BtnRemplir, BtnPinceau1, BtnPinceau2, BtnGoutte, BtnAero, BtnTampon, BtnDoigt, BtnArt,
                     BtnRetouche, BtnDeform})
    Enabled[size_t(Id)] = Paint;
  Enabled[BtnSel] = true;
  Enabled[BtnPipette] = Enabled[BtnScroll] = Enabled[BtnLayer] = U;
  // The magic wand also works on a text layer.
  Enabled[BtnMagic] = U && L && (B || Layer.IsText);
  // The eraser also serves 256-colour images whose background has a
  // transparent colour.
  Enabled[BtnGomme] = U && L && B && (C || !T);
  // The nozzle also needs at least one loaded nozzle.
  Enabled[BtnNozzle] = Paint && FNozzles.Count() > 0;
  bool Reset = false;
  for (TToolId Id = 0; Id < ToolCount; ++Id) {
    FToolButtons[size_t(Id)]->setEnabled(Enabled[size_t(Id)]);
    // Set when a button about to be disabled is the checked one; the selection tool then takes
    // over after the loop.
    Reset = Reset || (!Enabled[size_t(Id)] && FToolButtons[size_t(Id)]->isChecked());
  }
  if (Reset) SetTool(BtnSel);
  const bool Pressure = U && T;
  for (const char* Name : {"TBDessin", "TBDessin2", "CBFade", "Label19", "Label21"})
    Control<QWidget>(Name)->setEnabled(Pressure);
  FCBInvertGomme->setVisible(FToolButtons[BtnGomme]->isChecked() && Pressure && Layer.HasAlpha);
  for (QToolButton* Button : std::as_const(FSelButtons)) Button->setEnabled(U);
  for (const char* Name : {"CBContour", "CBRemplir"}) {
    QCheckBox* Box = Control<QCheckBox>(Name);
    Box->setEnabled(Paint);
    // Outline and fill are also unchecked, so a disabled option never applies unseen.
    if (!Paint) Box->setChecked(false);
  }
  // The layer options are refreshed only while the layer tool's button is down.
  if (FToolButtons[BtnLayer]->isChecked()) MajOptionsCalques();
}

// ---- Show and hide -------------------------------------------------------------

void TOutilsForm::FormShow() {
  PlacePalette();
  PaletteShown = true;
  // A set is loaded only when no brush is loaded yet, so the brushes already loaded are kept when
  // the palette is shown again.
  if (FBrushes.Count() == 0) LoadBrushSet(QString());
  MajBoutons();
}

void TOutilsForm::FormHide() {
  // During termination the tool is left as it is.
  if (FServices.Terminating()) return;
  PaletteShown = false;
  // Hiding the palette returns to the selection tool, which sets up its options.
  ToolBtnClick(FToolButtons[BtnSel]);
}

void TOutilsForm::changeEvent(QEvent* Event) {
  TMainDialogForm::changeEvent(Event);
  // Only with alignment 0 does activation move focus or validate edits.
  if (Event->type() != QEvent::ActivationChange || GetAlignment() != 0) return;
  // When activated, focus is reset; when deactivated, the edits are validated so their values
  // apply.
  if (isActiveWindow())
    ResetFocus();
  else
    ValidateEditControls();
}
