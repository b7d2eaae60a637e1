/*
 * Retouches a circle of the current layer: the dialog sets the filter, blend mode, radius, opacity
 * and "Maximum", and a click on the image sets the centre. `Changed` means the controls differ
 * from what the layer shows, and `Preview` means the layer holds a retouched copy over the saved
 * bitmap. `ApplyPreview` restores that copy before each new retouch, so retouches never pile up.
 * `FormShow` hooks the view's paint to draw the circle and its cross in XOR, and `FormHide`
 * unhooks it, cancelling the preview unless OK closed the dialog. The centre is kept between
 * sessions as the form's single custom ini value.
 */
#include "tools/ui/RTouch.h"

#include "dialogs/ui/DialogParts.h"
#include "document/ui/MyImageLayeredView.h"
#include "i18n/Format.h"
#include "platform/ActionBracket.h"
#include "raster/RectUtils.h"
#include "tools/RetouchArea.h"
#include "tools/ui/ToolDialogHost.h"
#include "ui/TrackBar.h"
#include "ui/UtilsDPI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The palette's blend-mode menu entries the dialog offers, in its order.
constexpr int ModeMenuEntries[] = {0, 3, 8, 14, 6, 12, 15, 17};
// The colour of every overlay drawn in XOR over the image.
constexpr TColor OverlayColor = 0xFFD8CE;
// Bounds of the radius track bar, also used to clamp the radius `UpdateControls` derives from the
// layer size.
constexpr int MinRadius = 20, MaxRadius = 1000;

// nullptr when there is no host or no active image; every caller checks it.
TMyImageLayeredView* View() { return ToolDialogHost() ? ToolDialogHost()->ActiveView() : nullptr; }

TLayerItem* CurrentLayer() {
  TMyImageLayeredView* V = View();
  return V ? V->Image().CurrentLayer() : nullptr;
}

} // namespace

// Packs Y into the bits above 16 and X into the low 16: centre (10, 3) gives 3*65536+10 = 196618.
QString EncodeRetouchCenter(TPoint Center) {
  // In 64 bits: a centre below row 32767 must come back as it was saved.
  return QString::number(int64_t(Center.Y) * 65536 + Center.X);
}

// Reverses `EncodeRetouchCenter`: 196618 gives X = 196618 & 0xFFFF = 10 and Y = 196618 >> 16 = 3.
// Unparsable text becomes -1, so Y is -1, and `UpdateControls` then treats the centre as outside
// the layer and recentres it.
TPoint DecodeRetouchCenter(const QString& Text) {
  bool Ok = false;
  int64_t V = Text.trimmed().toLongLong(&Ok);
  if (!Ok) V = -1;
  return {int(V & 0xFFFF), int(V >> 16)};
}

TRTouchForm::TRTouchForm(QWidget* Parent) : TInteractiveForm(Parent) {
  setObjectName(QStringLiteral("RTouchForm"));
  TToolDialogHost* Host = ToolDialogHost();
  QString Title = QStringLiteral("R-Touch");
  if (TranslationLoaded() && Host && !Host->TitreMenu(QStringLiteral("MenuRTouch")).isEmpty())
    Title = Host->TitreMenu(QStringLiteral("MenuRTouch"));
  setWindowTitle(Title);
  DialogMode = TMainDialogMode::dmDialog;
  // One custom ini value, index 0, the centre; see `GetIniCustomVar` and `SetIniCustomVar`.
  IniCustomVarCount = 1;

  auto* Main = new QVBoxLayout(this);
  // Builds a caption label and its track bar. By default a move only marks the change and
  // refreshes the labels; the retouch itself waits for the release.
  const auto Bar = [&](const char* Name, int Min, int Max, int Pos, int PageSize, QLabel*& Label) {
    Label = new QLabel(this);
    Main->addWidget(Label);
    auto* T = new TTrackBar(this);
    T->setObjectName(QString::fromLatin1(Name));
    T->setRange(Min, Max);
    T->setPageStep(PageSize);
    T->SetFrequency(PageSize);
    T->SetPosition(Pos);
    T->setMinimumWidth(Rescale(220));
    Main->addWidget(T);
    PrepareTrackBar(T);
    T->OnChange = [this](QObject*) { ParamChanged(false); };
    // A release (key or mouse, through the preparation) previews.
    T->OnKeyUp = [this](TTrackBar*, int, Qt::KeyboardModifiers) { UpdatePreview(); };
    return T;
  };
  TBRadius = Bar("TBRadius", MinRadius, MaxRadius, 100, 20, LblRadius);
  // The circle follows the radius at once; the retouch waits for the release.
  TBRadius->OnChange = [this](QObject*) {
    ParamChanged(false);
    if (!Updating) RepaintOverlay();
  };
  TBOpacity = Bar("TBOpacity", 10, 100, 50, 5, LblOpacity);

  auto* Grid = new QGridLayout;
  Grid->addWidget(new QLabel(TrLabel(TrId::GetTrMnuFilter, QStringLiteral("Filtre :")), this),
                  0, 0);
  CBFilter = new QComboBox(this);
  CBFilter->setObjectName(QStringLiteral("CBFilter"));
  Grid->addWidget(CBFilter, 0, 1);
  Grid->addWidget(
      new QLabel(TrLabel(TrId::GetTrLblMergeMode, QStringLiteral("Mode de fusion :")), this), 1,
      0);
  CBMode = new QComboBox(this);
  CBMode->setObjectName(QStringLiteral("CBMode"));
  Grid->addWidget(CBMode, 1, 1);
  Main->addLayout(Grid);
  CBMax = new QCheckBox(TrText(TrId::GetTrMnuMaximum, QStringLiteral("Maximum")), this);
  CBMax->setObjectName(QStringLiteral("CBMax"));
  CBMax->setChecked(true);
  Main->addWidget(CBMax);

  auto* Row = new QHBoxLayout;
  CBPreview = new QCheckBox(TrText(TrId::GetTrLblDirectPreview, QStringLiteral("Aperçu direct")), this);
  CBPreview->setObjectName(QStringLiteral("CBPreview"));
  BApercu = new QPushButton(TrText(TrId::GetTrBtnPreview, QStringLiteral("Aperçu")), this);
  BApercu->setObjectName(QStringLiteral("BApercu"));
  Row->addWidget(CBPreview);
  Row->addStretch(1);
  Row->addWidget(BApercu);
  Main->addLayout(Row);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;

  // The filters: none, then the commands that do the same to a whole layer.
  CBFilter->addItem(QLatin1Char('<') + Tr(TrId::GetTrLblNone) + QLatin1Char('>'));
  // A null menu name, or a menu title the host leaves empty, falls back to the French caption. The
  // combo index, with 0 for none, is the filter code `ApplyRetouch` passes on.
  const std::pair<const char*, const char16_t*> Filters[] = {
      {"MenuReglageTonsClairs", u"Renforcer les tons clairs"},
      {"MenuReglageTonsSombres", u"Renforcer les tons sombres"},
      {"MenuReglageCtr", u"Contraste"},
      {nullptr, u"Saturation"},
      {"MenuReglageGris", u"Niveaux de gris"},
      {"MenuFiltreAdoucir", u"Adoucir"},
      {"MenuFiltreMicroCtr", u"Micro contraste"}};
  for (const auto& [Item, French] : Filters) {
    const QString Caption = Item && Host ? Host->TitreMenu(QString::fromLatin1(Item)) : QString();
    CBFilter->addItem(Caption.isEmpty() ? QString::fromUtf16(French) : Caption);
  }
  CBFilter->setCurrentIndex(1);
  FillModes();
  UpdateLabels();

  // Combo and checkbox changes preview at once, unlike track bar moves.
  connect(CBFilter, &QComboBox::currentIndexChanged, this, [this] { ParamChanged(true); });
  connect(CBMode, &QComboBox::currentIndexChanged, this, [this] { ParamChanged(true); });
  connect(CBMax, &QCheckBox::toggled, this, [this] { ParamChanged(true); });
  connect(CBPreview, &QCheckBox::clicked, this, [this] { CBPreviewClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

void TRTouchForm::FillModes() {
  TToolDialogHost* Host = ToolDialogHost();
  // Fills the list once only, and only when a host exists. The blocker keeps the filling from
  // reaching `ParamChanged`.
  if (!Host || !TagModes.empty()) return;
  const QSignalBlocker Quiet(CBMode);
  for (const int Entry : ModeMenuEntries) {
    QString Caption;
    int Tag = 0;
    Host->LayerModeMenuItem(Entry, Caption, Tag);
    // Entries with no caption are skipped, so a `CBMode` index matches `TagModes`, not
    // `ModeMenuEntries`.
    if (Caption.isEmpty()) continue;
    CBMode->addItem(Caption);
    TagModes.push_back(uint8_t(Tag));
  }
  CBMode->setCurrentIndex(0);
}

void TRTouchForm::UpdateLabels() {
  LblRadius->setText(Format(Tr(TrId::GetTrFmtRadius), {TBRadius->Position()}));
  LblOpacity->setText(Format(Tr(TrId::GetTrFmtOpacity), {TBOpacity->Position()}));
}

QString TRTouchForm::GetIniCustomVar(int Index) { return Index == 0 ? EncodeRetouchCenter(Center) : QString(); }

void TRTouchForm::SetIniCustomVar(int Index, const QString& Value) {
  if (Index == 0) Center = DecodeRetouchCenter(Value);
}

// No filter and the first blend mode: nothing for OK or the preview to apply.
bool TRTouchForm::NothingToDo() const { return CBFilter->currentIndex() == rfNone && CBMode->currentIndex() == 0; }

// The labels follow even while `Updating`; only outside it does a change count and possibly
// preview.
void TRTouchForm::ParamChanged(bool PreviewNow) {
  UpdateLabels();
  if (Updating) return;
  Changed = true;
  if (PreviewNow) UpdatePreview();
}

void TRTouchForm::ApplyRetouch() {
  TToolDialogHost* Host = ToolDialogHost();
  TLayerItem* Layer = CurrentLayer();
  if (!Host || !Layer || NothingToDo()) return;
  const int Mode = CBMode->currentIndex();
  // An index outside `TagModes`, such as -1 for an empty combo, falls back to code 0.
  const int Code = Mode >= 0 && size_t(Mode) < TagModes.size() ? TagModes[size_t(Mode)] : 0;
  RetouchArea24(Layer->Bitmap(), Host->BmpUndo(), Center, TBRadius->Position(), CBFilter->currentIndex(), Code,
                TBOpacity->Position(), CBMax->isChecked());
}

void TRTouchForm::ApplyPreview() {
  TToolDialogHost* Host = ToolDialogHost();
  // Skips when the shown preview already matches the controls.
  if (!Host || !CurrentLayer() || (Preview && !Changed)) return;
  {
    TActionBracket Busy(*Host);
    // Puts the saved bitmap back first, so the new retouch replaces the old one instead of
    // stacking on it.
    if (Preview) Host->RestaureBitmap();
    ApplyRetouch();
    Host->RefreshBitmap();
  }
  // Set only after the bracket closes; a throw inside leaves both flags as they were.
  Changed = false;
  Preview = true;
}

void TRTouchForm::UpdatePreview() {
  if (Changed && CBPreview->isChecked()) ApplyPreview();
}

void TRTouchForm::BApercuClick() {
  if (Changed) ApplyPreview();
}

// Turning live preview on disables the manual button and shows any pending change. Turning it off
// restores the unretouched bitmap and marks it changed, so the next Aperçu or OK applies again.
void TRTouchForm::CBPreviewClick() {
  const bool Live = CBPreview->isChecked();
  BApercu->setEnabled(!Live);
  if (Live) {
    if (Changed) ApplyPreview();
    return;
  }
  TToolDialogHost* Host = ToolDialogHost();
  if (!Preview || !Host) return;
  Host->RestaureBitmap();
  Host->RefreshBitmap();
  Changed = true;
  Preview = false;
}

void TRTouchForm::InteractiveClick(int X, int Y) {
  TMyImageLayeredView* V = View();
  // Clicks outside the layer, or on the current centre, change nothing.
  if (!V || !V->PtInLayer({X, Y})) return;
  const TPoint P = V->ClientToLayer(TPoint{X, Y});
  if (P == Center) return;
  Changed = true;
  Center = P;
  if (CBPreview->isChecked())
    ApplyPreview();
  else
    RepaintOverlay();
}

// Treats the layer as unpreviewed. If the centre lies outside it, or the radius exceeds its
// smaller side, the radius becomes half that side within the bounds and the centre its middle. A
// 300x200 layer gives radius 100 and centre (150, 100); a 30x20 layer gives 10, raised to 20.
void TRTouchForm::UpdateControls() {
  Preview = false;
  Changed = true;
  if (const TLayerItem* Layer = CurrentLayer()) {
    const int W = Layer->Bitmap().Width(), H = Layer->Bitmap().Height();
    const bool Inside = Center.X >= 0 && Center.Y >= 0 && Center.X < W && Center.Y < H;
    if (!Inside || TBRadius->Position() > std::min(W, H)) {
      TBRadius->SetPosition(std::clamp(std::min(W, H) / 2, MinRadius, MaxRadius));
      Center = {W / 2, H / 2};
    }
  }
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked())
    ApplyPreview();
  else
    RepaintOverlay();
}

void TRTouchForm::RepaintOverlay() {
  if (FHookedView) FHookedView->PaintAll();
}

// Installs the paint hook; `FormHide` removes it.
void TRTouchForm::FormShow() {
  // The palette's blend modes, when it did not exist yet at the creation.
  FillModes();
  FHookedView = View();
  if (!FHookedView) return;
  FHookedView->OnPaint = [this](QObject*, TCanvas& Canvas) { PaintOverlay(Canvas); };
}

void TRTouchForm::PaintOverlay(TCanvas& Canvas) {
  TMyImageLayeredView* V = FHookedView;
  // A negative X means no centre to show.
  if (!V || Center.X < 0) return;
  const TRect R = V->LayerToClient(RetouchAreaRect(Center, TBRadius->Position()));
  Canvas.SetClipRect(IntersectRect(Canvas.ClipRect(), V->ImgVisibleRect()));
  Canvas.Pen.Mode = TPenMode::pmXor;
  Canvas.Pen.Style = TPenStyle::psDot;
  Canvas.Pen.Width = 1;
  Canvas.Pen.Color = OverlayColor;
  Canvas.Brush.Style = TBrushStyle::bsClear;
  Canvas.Ellipse(R);
  // The cross's half-arm, 8 pixels scaled for the screen's DPI.
  const int A = ScaleByDPI(8);
  const int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
  Canvas.MoveTo(CX - A, CY - A);
  Canvas.LineTo(CX + A + 1, CY + A + 1);
  Canvas.MoveTo(CX - A, CY + A);
  Canvas.LineTo(CX + A + 1, CY - A - 1);
  // Puts the pen and brush back so later painting on this canvas is not left in XOR dotted mode.
  Canvas.Pen.Mode = TPenMode::pmCopy;
  Canvas.Pen.Style = TPenStyle::psSolid;
  Canvas.Brush.Style = TBrushStyle::bsSolid;
}

void TRTouchForm::FormHide() {
  if (FHookedView) FHookedView->OnPaint = nullptr;
  TToolDialogHost* Host = ToolDialogHost();
  // On cancel the host undoes any preview still on the layer.
  if (!DialogOk && Host) Host->AnnulerFiltre(Preview);
  if (!DialogOk) Preview = false;
  // The circle goes at the view's next paint, which keeps what it showed
  // when memory is short: the command done does not fail for it.
  if (FHookedView) FHookedView->InvalidateView();
  FHookedView = nullptr;
}

// Without host or work it just closes. Otherwise `CloseOk` first, then any pending change is
// applied, so the result matches the controls even with the preview off.
void TRTouchForm::BOkClick() {
  TToolDialogHost* Host = ToolDialogHost();
  if (!Host || NothingToDo()) {
    close();
    return;
  }
  CloseOk();
  if (Changed) ApplyPreview();
  Host->ClearLastFilterEvent();
  Host->LayerChanged();
  Preview = false;
}
