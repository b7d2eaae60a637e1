/*
 * Horizon correction built on TCorrectionForm: four sliders with one cursor each, started at the
 * middle of their range, whose offsets from that middle define one rotation angle. A moved cursor
 * is first clamped to a range taken from the thumbnail size, then CoupleHorizonCursors re-places
 * the other three. UpdateTransforms derives the angle from the top and left offsets, turns the
 * grid about the thumbnail centre and shows the angle. The preview straightens the thumbnail by
 * that angle and may crop it, while ApplyCorrection does the same to the full image through
 * StraightenHorizon.
 */
#include "filters/ui/HorizonForm.h"

#include "filters/FilterHost.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "raster/ImgUtils.h"
#include "ui/DlgColors.h"
#include "ui/MySlider.h"
#include "ui/SimplePanel.h"

#include <QCheckBox>
#include <QLabel>

#include <cmath>

THorizonForm::THorizonForm(QWidget* Parent) : TCorrectionForm(Parent) {
  setObjectName(QStringLiteral("HorizonForm"));
  setWindowTitle(QStringLiteral("Correction de ligne d'horizon"));
  SliderUnits = 10;
  // Each slider gets a single cursor, index 0, the only one the rest of this file reads.
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight}) AddSliderCursor(S, 0, clDlgText);
  LblAngle = new QLabel(PnlOptions);
  QFont Bold = LblAngle->font();
  Bold.setBold(true);
  LblAngle->setFont(Bold);
  CBCrop = NewOption("CBCrop", QStringLiteral("Recadrage automatique"));
  CBRatio = NewOption("CBRatio", QStringLiteral("Conserver les proportions"));
  // The translated texts replace the French defaults only when a translation is loaded, and the
  // menu title only when a host exists.
  if (TranslationLoaded()) {
    if (FilterHost()) setWindowTitle(FilterHost()->TitreMenu(QStringLiteral("MenuImageHorizon")));
    CBCrop->setText(TrText(TrId::GetTrMnuAutoCrop, CBCrop->text()));
    CBRatio->setText(TrText(TrId::GetTrLblAspectRation, CBRatio->text()));
  }
  ArrangeOptions({LblAngle, CBGrille, CBCrop, CBRatio});
  // Keeping the proportions only matters with auto crop, so it is enabled only while crop is
  // checked; UpdateControls applies the same rule on refresh.
  connect(CBCrop, &QCheckBox::toggled, this, [this](bool On) {
    CBRatio->setEnabled(On);
    ShowPreview();
  });
  connect(CBRatio, &QCheckBox::toggled, this, [this] { ShowPreview(); });
}

void THorizonForm::UpdateControls() {
  CBRatio->setEnabled(CBCrop->isChecked());
  TCorrectionForm::UpdateControls();
}

THorizonSide THorizonForm::SideOf(const TMySlider* Slider) const {
  if (Slider == SliderTop) return THorizonSide::Top;
  if (Slider == SliderBottom) return THorizonSide::Bottom;
  return Slider == SliderLeft ? THorizonSide::Left : THorizonSide::Right;
}

TMySlider* THorizonForm::SliderOf(THorizonSide Side) const {
  switch (Side) {
  case THorizonSide::Top:
    return SliderTop;
  case THorizonSide::Bottom:
    return SliderBottom;
  case THorizonSide::Left:
    return SliderLeft;
  default:
    return SliderRight;
  }
}

void THorizonForm::ResetSliders() {
  // Each cursor goes back to the middle, a zero offset: with Max 200, position 100 gives DT = 0 in
  // UpdateTransforms.
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight}) SetSilently(S, 0, S->Max() / 2);
}

void THorizonForm::LimitSlider(TMySlider* Slider, int, int& Value) {
  // Without a thumbnail the value passes unchanged, since the allowed range comes from the
  // thumbnail's size.
  if (!Thumb.Empty()) Value = ClampHorizonCursor(Range(), SideOf(Slider), Value);
}

void THorizonForm::SliderChanged(TMySlider* Slider, int) {
  const THorizonSide Moved = SideOf(Slider);
  // The moved cursor drives the others: all four positions come from it, indexed by the side's int
  // value, and only the three other sliders are written, so the user's value stands.
  const THorizonCursors C = CoupleHorizonCursors(Range(), Moved, Slider->GetPosition(0));
  for (const THorizonSide Side : {THorizonSide::Top, THorizonSide::Bottom, THorizonSide::Left, THorizonSide::Right})
    if (Side != Moved) SetSilently(SliderOf(Side), 0, C[static_cast<int>(Side)]);
}

void THorizonForm::UpdateTransforms() {
  const int W = Thumb.Width(), H = Thumb.Height();
  // Offsets from the middle: position 130 on a slider with Max 200 gives 30. Only the top and left
  // offsets enter the angle.
  const int DT = SliderTop->GetPosition(0) - SliderTop->Max() / 2;
  const int DL = SliderLeft->GetPosition(0) - SliderLeft->Max() / 2;
  Angle = HorizonAngle(DT, DL, W, H);
  GridTransform.Clear();
  GridTransform.SetSrcRect({0, 0, W, H});
  // The rotation turns about the pixel centre: a 201-pixel-wide thumbnail gives (201 - 1) / 2 =
  // 100, the middle column.
  GridTransform.Rotate((W - 1) / 2.0, (H - 1) / 2.0, Angle);
  GridTransform.Prepare();
  LblAngle->setText(Format(QStringLiteral("%.2f°"), {-Angle}));
}

void THorizonForm::ComputeGridPositions() {
  // The grid spans up to the last pixel index, width - 1 and height - 1.
  XValues = GridPositions(Thumb.Width() - 1, GridSizeX);
  YValues = GridPositions(Thumb.Height() - 1, GridSizeY);
}

void THorizonForm::DrawGridLines() {
  // Each segment is mapped through the grid rotation, so the grid turns with the angle.
  if (!CBGrille->isChecked()) return;
  const int W = Thumb.Width(), H = Thumb.Height();
  const auto Segment = [this](int X1, int Y1, int X2, int Y2) {
    double AX, AY, BX, BY;
    GridTransform.Transform(X1, Y1, AX, AY);
    GridTransform.Transform(X2, Y2, BX, BY);
    GridLine(AX, AY, BX, BY, 0);
  };
  for (const int X : XValues) Segment(X, 0, X, H - 1);
  for (const int Y : YValues) Segment(0, Y, W - 1, Y);
}

void THorizonForm::MakePreview(TBitmap& Preview) {
  StraightenBitmap(Thumb, Preview, Angle, amBilinear);
  if (!CBCrop->isChecked()) return;
  const TRect R = HorizonCropRect(Thumb.Width(), Thumb.Height(), Angle, CBRatio->isChecked());
  // The crop is computed on the thumbnail and applied only when it is smaller than the whole
  // thumbnail.
  if (R != TRect{0, 0, Thumb.Width(), Thumb.Height()}) CropBitmap(Preview, R);
}

// An angle under 0.01 degree in either direction counts as no change.
bool THorizonForm::Unchanged() { return std::fabs(Angle) < 0.01; }

TRect THorizonForm::ApplyCorrection(TBitmap& Result, const TBitmap& Original) {
  // The full image gets the same angle and both options, but through StraightenHorizon instead of
  // the bilinear preview path.
  return StraightenHorizon(Result, Original, Angle, CBCrop->isChecked(), CBRatio->isChecked());
}
