/*
 * Runs the Curves dialog around one TCurveSet, FCurves, which holds four channel curves and one
 * segment mode. The graph bitmap shows the grid and the channels not being edited. The active
 * channel's vertices live in the path overlay drawn over that bitmap. Each path edit comes back
 * through CurvePathUpdating, which copies the vertices into FCurves, marks the channel in use and
 * asks for a preview. ApplyFilter turns FCurves into the global CurveLUTs and applies them to the
 * work rect. FQuiet mutes path events while the code itself sets the segment mode.
 */
#include "filters/ui/CourbesForm.h"

#include "document/ui/MyImage.h"
#include "filters/StreamUtils.h"
#include "filters/ui/CurveStroke.h"
#include "i18n/LibLang.h"
#include "raster/Bitmap24.h"
#include "raster/Polygon24.h"
#include "ui/DlgColors.h"
#include "ui/SimplePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <utility>

// These start as four identity tables and stay so until BuildCurveLUTs first runs.
TCurveLUT CurveLUTs[CurveChannelCount] = {IdentityCurveLUT(), IdentityCurveLUT(), IdentityCurveLUT(),
                                          IdentityCurveLUT()};

namespace {

// The other channels' curves, drawn in this order: blue, green, red, composite.
constexpr std::pair<int, TColor> OtherCurveColors[] = {
    {ccBlue, 0x800000}, {ccGreen, 0x008000}, {ccRed, 0x000080}, {ccComposite, 0x1C1D1E}};

constexpr char CurvesExtension[] = ".lmc";

// Every channel's curve the straight line, none in use.
TCurveSet StraightCurves() {
  TCurveSet Set;
  for (int C = 0; C < CurveChannelCount; ++C) ResetCurveList(Set.List(C));
  return Set;
}

} // namespace

TCourbesForm::TCourbesForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("CourbesForm"));
  // There is one custom setting, index 0, which holds the name of the remembered curve file.
  IniCustomVarCount = 1;
  DeleteMainBar();
  const int M = Rescale(8);

  // The image must come first: the path overlay is made on ImgDraw, and the combo box and buttons
  // are placed from PnlImage's geometry.
  CreateCurveImage();
  CreateCurvePath();

  CmbCouche = new TFilterComboBox(this);
  CmbCouche->setObjectName(QStringLiteral("CmbCouche"));
  // The item order matches the channel numbers (0 composite, 1 red, 2 green, 3 blue), so the
  // current index is used directly as the channel.
  CmbCouche->addItems({TrText(TrId::GetTrLblMergeLuminosity, u"Luminosité"), TrText(TrId::GetTrLblChannelRed, u"Rouge"),
                       TrText(TrId::GetTrLblChannelGreen, u"Vert"), TrText(TrId::GetTrLblChannelBlue, u"Bleu")});
  CmbCouche->setGeometry(M, PnlImage->y() + PnlImage->height() + Rescale(4), PnlImage->width(),
                         CmbCouche->sizeHint().height());
  connect(CmbCouche, &QComboBox::currentIndexChanged, this, [this] { CmbCoucheChange(); });
  CmbCouche->OnCloseUp = [this] { CmbCoucheCloseUp(); };

  // The speed buttons in three rows right of the graph.
  const int Side = Rescale(26), Gap = Rescale(4), Left = PnlImage->x() + PnlImage->width() + M;
  Buttons.Create(
      this, Left, M, Side, Gap, [this](const QString& Item) { return Title(Item); },
      [this](QToolButton* B) { SBClick(B); });

  BReset = new QPushButton(TrText(TrId::GetTrBtnReset, u"Réinitialiser"), this);
  BReset->setAutoDefault(false);
  BReset->setGeometry(M, CmbCouche->y() + CmbCouche->height() + Rescale(16), Rescale(88), Rescale(25));
  connect(BReset, &QPushButton::clicked, this, [this] { BResetClick(); });
  CBRealTime->move(M, BReset->y() + BReset->height() + Rescale(16));
  const int ButtonsTop = CBRealTime->y() + CBRealTime->height() + M;
  // The width is the button grid's right edge plus a margin. With Rescale returning its argument
  // and a 258-pixel panel, Left is 8 + 258 + 8 = 274 and Width is 274 + 78 + 8 + 8 = 368.
  const int Width = Left + 3 * Side + 2 * Gap + M;
  BApercu->move(M, ButtonsTop);
  // OK is placed one button width and a margin to the left of Cancel, which is right-aligned.
  BOk->move(Width - M - 2 * BOk->width() - M, ButtonsTop);
  BAnnuler->move(Width - M - BAnnuler->width(), ButtonsTop);
  setFixedWidth(Width);
  resize(Width, ButtonsTop + BApercu->height() + M);

  // The form starts with straight, unused curves and a title without a file name.
  ResetAllCurves();
  UpdateCurvesTitle();
}

TCourbesForm::~TCourbesForm() {
  // The overlay and the channel list report to this form: silence them
  // before the form goes.
  Path->OnUpdating = nullptr;
  Path->OnPathChangeInfo = nullptr;
  CmbCouche->OnCloseUp = nullptr;
  FreeCurveLists();
}

void TCourbesForm::CreateCurveImage() {
  const int M = Rescale(8);
  PnlImage = new TSimplePanel(this);
  PnlImage->setObjectName(QStringLiteral("_PnlImage"));
  // The 1-pixel bevel sits around an image of exactly CurveSize pixels at (1, 1), with no margin
  // or scroll bars. Path coordinates are therefore bitmap pixels, which are curve levels.
  PnlImage->setGeometry(M, M, CurveSize + 2, CurveSize + 2);
  PnlImage->SetBevelWidth(1);
  PnlImage->SetBevelColor(clDlgBorder);
  ImgDraw = new TMyImage(PnlImage);
  ImgDraw->setGeometry(1, 1, CurveSize, CurveSize);
  ImgDraw->SetMarge(0);
  ImgDraw->KeyScroll = false;
  ImgDraw->setFrameShape(QFrame::NoFrame);
  ImgDraw->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ImgDraw->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  NewBitmap24(ImgDraw->Bitmap(), CurveSize, CurveSize, clWhite);
  ImgDraw->BitmapChanged();
}

void TCourbesForm::CreateCurvePath() {
  Path = new TPathOverlay(ImgDraw);
  PrepareCurvePath(*Path);
  Path->SetJoinBorder(1);
  // Each change the user makes to the path comes back here: OnUpdating stores the curve, and
  // OnPathChangeInfo asks the vertex rules before a change is accepted.
  Path->OnUpdating = [this](QObject*, TSelOption Option) { CurvePathUpdating(Option); };
  Path->OnPathChangeInfo = [this](QObject*, TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept) {
    CurvePathChangeInfo(Info, Index, X, Y, Data, Accept);
  };
}

void TCourbesForm::FreeCurveLists() {
  for (int C = 0; C < CurveChannelCount; ++C) FCurves.List(C) = {};
}

QString TCourbesForm::FilterTitle() const { return Title(QStringLiteral("MenuReglageCourbes")); }

// ---- Settings and show -------------------------------------------------------------------------------------------

QString TCourbesForm::GetIniCustomVar(int Index) { return Index == 0 ? FFichierCourbes : QString(); }

void TCourbesForm::SetIniCustomVar(int Index, const QString& Value) {
  // A remembered file that no longer exists is forgotten, so UpdateControls does not try to read
  // it.
  if (Index == 0) FFichierCourbes = QFileInfo::exists(Value) ? Value : QString();
}

void TCourbesForm::UpdateControls() {
  // The preview button is only needed when changes are not previewed live.
  BApercu->setEnabled(!CBRealTime->isChecked());
  // A combo box with no selection answers -1; the clamp turns that into the composite channel.
  FActiveCouche = std::clamp(CmbCouche->currentIndex(), 0, CurveChannelCount - 1);
  // A remembered file is read again: its curves, not the last edits.
  if (FFichierCourbes.isEmpty() || !LoadCurvesFile(FFichierCourbes)) {
    SetBezierModeQuiet(FCurves.BezierMode);
    ShowCurves();
  }
  // Changed follows the in-use flags, not a comparison of the vertices.
  Changed = AnyCurveChanged();
}

void TCourbesForm::hideEvent(QHideEvent* Event) {
  TFilterNForm::hideEvent(Event);
  // Only a hide made by the program clears the path. A spontaneous hide, such as a minimise from
  // the window system, keeps it.
  if (!Event->spontaneous()) Path->Clear();
}

void TCourbesForm::keyPressEvent(QKeyEvent* Event) {
  // Escape puts a drag back rather than closing the dialog.
  if (Path->DraggingVertices()) {
    int Key = Event->key();
    Path->KeyDown(Key, Event->modifiers());
    return;
  }
  TFilterNForm::keyPressEvent(Event);
}

// ---- Curves -------------------------------------------------------------------------------------------------------

bool TCourbesForm::AnyCurveChanged() const {
  // This tests only the in-use flags. A channel edited back to the straight line still counts as
  // changed until it is reset.
  for (int C = 0; C < CurveChannelCount; ++C)
    if (FCurves.List(C).InUse) return true;
  return false;
}

void TCourbesForm::ResetAllCurves() { FCurves = StraightCurves(); }

void TCourbesForm::ShowCurve(const TCurveChannel& List) {
  Path->SetVerticesList(&List.Vertices);
  // The inner vertices' control points become their own, where they are.
  for (int I = 1; I < Path->PointsCount() - 1; ++I) Path->SetVertex({1, 1}, I, 3);
  Path->SetPathMode(pmEdit);
  Buttons.UpdateCurveButtons(*Path);
}

// Every accepted path change stores the curve, so FCurves is always current and changing channel
// needs no store first.
void TCourbesForm::StoreCurve() { Path->GetVerticesList(ActiveList().Vertices); }

void TCourbesForm::DrawCurvesGraph(const TCurveSet& Set, int Active, TBitmap& B) const {
  NewBitmap24(B, CurveSize, CurveSize, clWhite);
  const TColor Grid = ImgDraw->GridColor;
  // There are nine lines each way, one every 32 levels and one at 255 for the last pixel.
  for (const int V : {0, 32, 64, 96, 128, 160, 192, 224, 255}) {
    DrawLineAA24(B, 0, V, CurveSize, V, Grid, false, 100, WholeBitmapRect);
    DrawLineAA24(B, V, 0, V, CurveSize, Grid, false, 100, WholeBitmapRect);
  }
  DrawLineAA24(B, 0, CurveSize - 1, CurveSize - 1, 0, Grid, false, 100, WholeBitmapRect);
  // The table order draws the composite last, on top. The active channel is skipped because the
  // path draws it. Channels not in use are skipped because they lie on the diagonal.
  for (const auto& [Channel, Color] : OtherCurveColors) {
    const TCurveChannel& C = Set.List(Channel);
    if (Channel != Active && C.InUse) DrawCurve(B, C.Vertices, Set.BezierMode, Color);
  }
}

void TCourbesForm::ShowCurves() {
  // Drawn apart: memory short, the graph shown stays.
  TBitmap Graph;
  DrawCurvesGraph(FCurves, FActiveCouche, Graph);
  ShowGraph(Graph);
}

void TCourbesForm::ShowGraph(TBitmap& Graph) {
  Path->hide();
  // The curve stays editable however its showing ends.
  const auto ShowPath = qScopeGuard([this] { Path->show(); });
  // Swap allocates nothing: Graph takes the old picture, which is freed with the caller's local.
  ImgDraw->Bitmap().Swap(Graph);
  ImgDraw->InvalidateView();
  ImgDraw->viewport()->update();
  ShowCurve(ActiveList());
}

void TCourbesForm::BuildCurveLUTs() {
  for (int C = 0; C < CurveChannelCount; ++C) {
    const TCurveChannel& Channel = FCurves.List(C);
    // A channel not in use gets the identity table, whatever vertices it holds.
    CurveLUTs[C] = Channel.InUse ? CurveLUT(Channel.Vertices, FCurves.BezierMode) : IdentityCurveLUT();
  }
  CombineCurveLUTs(CurveLUTs[ccComposite], CurveLUTs[ccRed], CurveLUTs[ccGreen], CurveLUTs[ccBlue]);
}

void TCourbesForm::ApplyFilter() {
  // The tables are rebuilt on each apply, so Repeat and preview always use the curves as they
  // stand.
  BuildCurveLUTs();
  ApplyCurveLUTs(Bitmap(), CurveLUTs[ccRed], CurveLUTs[ccGreen], CurveLUTs[ccBlue], WorkRect());
}

void TCourbesForm::SetBezierModeQuiet(bool Value) {
  // The mode change raises path events. With FQuiet set, CurvePathUpdating ignores them, so the
  // active channel is not marked in use and no preview is started.
  FQuiet = true;
  Path->SetBezierMode(Value);
  FQuiet = false;
  FCurves.BezierMode = Value;
}

void TCourbesForm::UpdateCurvesTitle() {
  setWindowTitle(CurveDialogTitle(FilterTitle(), FFichierCourbes, FFlagChanged));
}

// Changed, a preview when live, the file's curves left behind.
void TCourbesForm::CurvesChanged() {
  ParamChanged(true);
  // This flag adds "(*)" to the title while a file is named.
  FFlagChanged = true;
  UpdateCurvesTitle();
}

void TCourbesForm::CurvePathUpdating(TSelOption Option) {
  // Only a finished change (soChanged) that really altered the path is taken. Muted events are
  // skipped as well.
  if (FQuiet || Option != soChanged || !Path->PathChanged()) return;
  StoreCurve();
  // The mode buttons act on the path, so the shared segment mode is taken back from it.
  FCurves.BezierMode = Path->BezierMode();
  ActiveList().InUse = true;
  CurvesChanged();
}

void TCourbesForm::CurvePathChangeInfo(TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept) {
  // Anchors run along x, the input level. The ends stay selectable (EndsFixed is false). The
  // limits are MinCurveVertices and MaxCurveVertices.
  Accept = CurveVertexRule(*Path, Info, Index, X, Y, Data, true, MinCurveVertices, MaxCurveVertices, false);
  if (!Accept) {
    // After a refusal, for example an insert 5 levels from a neighbour, the dialog returns to edit
    // mode and the Modify button shows it.
    Buttons.SBMove->setChecked(true);
    Path->SetPathMode(pmEdit);
  }
}

// ---- Commands -----------------------------------------------------------------------------------------------------

void TCourbesForm::SBClick(QToolButton* Button) {
  // Mode buttons are handled first; SetMode answers true only for them.
  if (Buttons.SetMode(*Path, Button)) return;
  if (Button == Buttons.SBBezier || Button == Buttons.SBLine) {
    // Through the path: the shown channel is then in use.
    Path->SetBezierMode(Button == Buttons.SBBezier);
    // The mode is shared by all four channels, so the other curves are redrawn with it.
    ShowCurves();
  } else if (Button == Buttons.SBReset) {
    SBResetClick();
  } else if (Button == Buttons.SBOpen) {
    SBOpenClick();
  } else if (Button == Buttons.SBSave) {
    SBSaveClick();
  }
}

void TCourbesForm::SBResetClick() {
  // A channel that is already straight and unused needs no reset and no preview.
  if (!ActiveList().InUse) return;
  // ResetCurveList clears the in-use flag. CurvesChanged then previews the image without this
  // channel's effect.
  ResetCurveList(ActiveList());
  ShowCurve(ActiveList());
  CurvesChanged();
}

void TCourbesForm::CmbCoucheChange() {
  const int Index = CmbCouche->currentIndex();
  // Index is -1 when the list is cleared, and re-choosing the shown channel needs no redraw.
  if (Updating || Index == FActiveCouche || Index < 0) return;
  FActiveCouche = Index;
  ShowCurves();
}

void TCourbesForm::CmbCoucheCloseUp() { ImgDraw->setFocus(); }

std::function<void(QObject*)> TCourbesForm::RepeatEvent() {
  // The QPointer makes a repeat after the form is destroyed do nothing.
  return [Self = QPointer<TCourbesForm>(this)](QObject*) {
    if (Self) Self->RepeatCurves();
  };
}

// The curves' repeat is the filters' one: a new undo step of the dialog's
// kind and title, then a preview with the curves as they stand.
void TCourbesForm::RepeatCurves() { RepeatFilter(); }

void TCourbesForm::BResetClick() {
  // The straight lines and their graph made first: memory short, the
  // curves stay as they were, and can still be edited.
  TCurveSet Straight = StraightCurves();
  TBitmap Graph;
  DrawCurvesGraph(Straight, 0, Graph);
  // A preview on screen is undone by putting back the host's bitmap, since straight curves have no
  // effect.
  if (TFilterHost* H = FilterHost(); Preview && H) {
    H->RestaureBitmap();
    H->RefreshBitmap();
    Preview = false;
  }
  SetBezierModeQuiet(Straight.BezierMode);
  FCurves = std::move(Straight);
  FActiveCouche = 0;
  {
    // The list follows the reset without its change handler running; ShowGraph below draws once.
    const QSignalBlocker Block(CmbCouche);
    CmbCouche->setCurrentIndex(0);
  }
  ShowGraph(Graph);
  // The form is back to unchanged and no file is named, so the title shows only the caption.
  Changed = false;
  FFichierCourbes.clear();
  FFlagChanged = false;
  UpdateCurvesTitle();
}

// ---- Files ----------------------------------------------------------------------------------------------------------

void TCourbesForm::SBSaveClick() {
  const QString Name = AskCurveFile(true, QString::fromLatin1(CurvesExtension), FilterTitle());
  // An empty name means the dialog was cancelled.
  if (!Name.isEmpty()) SaveCurvesFile(Name);
}

void TCourbesForm::SBOpenClick() {
  const QString Name = AskCurveFile(false, QString::fromLatin1(CurvesExtension), FilterTitle());
  // LoadCurvesFile reports its own failures.
  if (!Name.isEmpty()) LoadCurvesFile(Name);
}

bool TCourbesForm::SaveCurvesFile(const QString& FileName) {
  if (!SaveStreamFile(FileName, [this](QIODevice& S) { WriteCurvesFile(S, FCurves); })) return false;
  // The saved file becomes the remembered one, and it matches the curves, so the "(*)" mark goes.
  FFichierCourbes = FileName;
  FFlagChanged = false;
  UpdateCurvesTitle();
  return true;
}

bool TCourbesForm::LoadCurvesFile(const QString& FileName) {
  TCurveSet Set;
  // The file is read into a local set first, so a bad file leaves FCurves untouched.
  if (!LoadStreamFile(FileName, [&](QIODevice& S) { Set = ReadCurvesFile(S); })) return false;
  FCurves = std::move(Set);
  // The mode is set quietly, so loading does not mark the active channel in use.
  SetBezierModeQuiet(FCurves.BezierMode);
  ShowCurves();
  // A preview of the former curves is replaced (or restored) as well.
  if (AnyCurveChanged() || Preview) ParamChanged(true);
  FFichierCourbes = FileName;
  FFlagChanged = false;
  UpdateCurvesTitle();
  return true;
}
