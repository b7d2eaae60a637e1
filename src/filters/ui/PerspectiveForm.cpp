/*
 * Perspective correction built on TCorrectionForm: each of the four sliders carries two cursors,
 * and the eight positions form four guide lines, two running from the top edge to the bottom edge
 * and two from the left edge to the right edge. PerspectiveCorners turns the guides into a
 * quadrilateral; UpdateTransforms maps the grid onto it and sets ImageTransform to straighten it.
 * A click near a thumbnail corner moves the two cursors of that corner, and the symmetry option
 * mirrors each slider's second cursor from its first. The preview draws the thumbnail through
 * ImageTransform; CanApply scales it to the background and refuses an unusable quadrilateral
 * before ApplyCorrection runs.
 */
#include "filters/ui/PerspectiveForm.h"

#include "filters/FilterHost.h"
#include "filters/HorizonCorrection.h" // GridPositions

#include "i18n/LibLang.h"
#include "raster/Bitmap24.h"
#include "raster/TransformFunc.h"
#include "ui/DlgColors.h"
#include "ui/MsgDlg.h"
#include "ui/MySlider.h"
#include "ui/SimplePanel.h"

#include <QCheckBox>

TPerspectiveForm::TPerspectiveForm(QWidget* Parent) : TCorrectionForm(Parent) {
  setObjectName(QStringLiteral("PerspectiveForm"));
  setWindowTitle(QStringLiteral("Correction de perspective"));
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight}) {
    // Cursor 0 and cursor 1: ResetSliders puts them at the start and the end of the slider.
    AddSliderCursor(S, 0, clDlgText);
    AddSliderCursor(S, 0, clDlgText);
  }
  CBSymetrie = NewOption("CBSymetrie", QStringLiteral("Symétrie"));
  if (TranslationLoaded()) {
    if (FilterHost()) setWindowTitle(FilterHost()->TitreMenu(QStringLiteral("MenuImagePerspective")));
    CBSymetrie->setText(TrText(TrId::GetTrLblSymmetry2, CBSymetrie->text()));
  }
  ArrangeOptions({CBSymetrie, CBGrille});
  connect(CBSymetrie, &QCheckBox::toggled, this, [this](bool On) {
    // Turning symmetry on mirrors every slider at once; turning it off leaves the cursors where
    // they are.
    if (On) ApplySymmetry();
    SettingsChanged();
    ShowPreview();
  });
  ImgGrille->OnMouseDown = [this](int X, int Y) { GridClick(X, Y); };
}

TPerspectiveGuides TPerspectiveForm::Guides() const {
  TPerspectiveGuides G;
  G.T0 = SliderTop->GetPosition(0), G.T1 = SliderTop->GetPosition(1);
  G.B0 = SliderBottom->GetPosition(0), G.B1 = SliderBottom->GetPosition(1);
  G.L0 = SliderLeft->GetPosition(0), G.L1 = SliderLeft->GetPosition(1);
  G.R0 = SliderRight->GetPosition(0), G.R1 = SliderRight->GetPosition(1);
  return G;
}

void TPerspectiveForm::UpdateControls() {
  TCorrectionForm::UpdateControls();
  // After the base refresh, the top slider's first cursor is made current.
  SliderTop->SetCurrentCursor(0);
}

void TPerspectiveForm::ResetSliders() {
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight}) {
    SetSilently(S, 0, 0);
    // With cursors at 0 and Max, the guides lie along the thumbnail's edges, which Unchanged reads
    // as no correction.
    SetSilently(S, 1, S->Max());
    S->SetCurrentCursor(0);
  }
}

void TPerspectiveForm::LimitSlider(TMySlider* Slider, int Index, int& Value) {
  // Each cursor is limited by LimitGuideCursor according to its index and the slider's Max.
  Value = LimitGuideCursor(Index, Value, Slider->Max());
}

void TPerspectiveForm::SliderChanged(TMySlider* Slider, int Index) {
  // With symmetry on, the other cursor mirrors the moved one: with Max 200, moving cursor 0 to 30
  // puts cursor 1 at 170.
  if (CBSymetrie->isChecked()) SetSilently(Slider, 1 - Index, Slider->Max() - Slider->GetPosition(Index));
}

void TPerspectiveForm::ApplySymmetry() {
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight})
    SetSilently(S, 1, S->Max() - S->GetPosition(0));
}

void TPerspectiveForm::GridClick(int X, int Y) {
  const auto Move = [](TMySlider* Slider, int Index, int Position) {
    // Unlike SetSilently elsewhere, the click goes through SetPosProperty and makes the cursor it
    // moved the current one.
    Slider->SetPosProperty(Index, Position);
    Slider->SetCurrentCursor(Index);
  };
  // Each corner sets one cursor of the top or bottom slider to X and one of the left or right
  // slider to Y; a click away from any corner changes nothing.
  switch (PerspectiveCornerAt(X, Y, Thumb.Width(), Thumb.Height())) {
  case TPerspectiveCorner::TopLeft:
    Move(SliderTop, 0, X);
    Move(SliderLeft, 0, Y);
    break;
  case TPerspectiveCorner::TopRight:
    Move(SliderTop, 1, X);
    Move(SliderRight, 0, Y);
    break;
  case TPerspectiveCorner::BottomRight:
    Move(SliderBottom, 1, X);
    Move(SliderRight, 1, Y);
    break;
  case TPerspectiveCorner::BottomLeft:
    Move(SliderBottom, 0, X);
    Move(SliderLeft, 1, Y);
    break;
  case TPerspectiveCorner::None:
    break;
  }
}

void TPerspectiveForm::UpdateTransforms() {
  const int W = Thumb.Width(), H = Thumb.Height();
  TRectVertices C{};
  FHasCorners = PerspectiveCorners(Guides(), W, H, C);
  // Without a quadrilateral, both transforms fall back to the whole thumbnail's corners: top-left,
  // top-right, bottom-right, bottom-left.
  if (!FHasCorners) C = {TPoint{0, 0}, TPoint{W - 1, 0}, TPoint{W - 1, H - 1}, TPoint{0, H - 1}};
  GridTransform.SetSrcRect({0, 0, W, H});
  GridTransform.SetFlagInvert(false);
  GridTransform.SetP0(C[0]);
  GridTransform.SetP1(C[1]);
  GridTransform.SetP2(C[2]);
  GridTransform.SetP3(C[3]);
  GridTransform.Prepare();
  SetStraighteningTransform(ImageTransform, C);
}

void TPerspectiveForm::ComputeGridPositions() {
  // Unlike the horizon form, the grid spans the full width and height.
  XValues = GridPositions(Thumb.Width(), GridSizeX);
  YValues = GridPositions(Thumb.Height(), GridSizeY);
}

void TPerspectiveForm::DrawGridLines() {
  const int W = Thumb.Width(), H = Thumb.Height();
  const TPerspectiveGuides G = Guides();
  // The four guide lines are always drawn; only the grid depends on its checkbox.
  GridLine(0, G.L0, W - 1, G.R0, 1);
  GridLine(0, G.L1, W - 1, G.R1, 1);
  GridLine(G.T0, 0, G.B0, H - 1, 1);
  GridLine(G.T1, 0, G.B1, H - 1, 1);
  if (!CBGrille->isChecked()) return;
  const auto Segment = [this](int X1, int Y1, int X2, int Y2) {
    double AX, AY, BX, BY;
    GridTransform.Transform(X1, Y1, AX, AY);
    GridTransform.Transform(X2, Y2, BX, BY);
    GridLine(AX, AY, BX, BY, 0);
  };
  for (const int X : XValues) Segment(X, 0, X, H);
  for (const int Y : YValues) Segment(0, Y, W, Y);
}

void TPerspectiveForm::MakePreview(TBitmap& Preview) {
  if (Unchanged()) {
    Preview.Assign(Thumb);
    return;
  }
  // Parts the transform leaves uncovered stay white, and the whole preview stays white when the
  // transform is not usable.
  NewBitmap24(Preview, Thumb.Width(), Thumb.Height(), clWhite);
  TProjectiveTransformation T = ImageTransform;
  if (PerspectiveUsable(T)) DrawTransformed(Thumb, Preview, T, amBilinear, clWhite);
}

bool TPerspectiveForm::Unchanged() {
  TRectVertices C{};
  // No change only when the corners exist and cover the whole thumbnail; guides without corners
  // count as changed.
  return PerspectiveCorners(Guides(), Thumb.Width(), Thumb.Height(), C) && IsWholeQuad(C, Thumb.Width(), Thumb.Height());
}

TProjectiveTransformation TPerspectiveForm::ScaledTransform(int BW, int BH) const {
  TProjectiveTransformation T = ImageTransform;
  // ImageTransform is built on the thumbnail; ScalePerspective adapts it with Ratio to a bitmap of
  // BW by BH.
  ScalePerspective(T, Ratio, BW, BH);
  return T;
}

bool TPerspectiveForm::CanApply() {
  const TBitmap* Bkg = CorrectionHost()->LeFond();
  TProjectiveTransformation T = ScaledTransform(Bkg->Width(), Bkg->Height());
  // FHasCorners comes from the last UpdateTransforms, and the scaled transform must also pass
  // PerspectiveUsable.
  if (FHasCorners && PerspectiveUsable(T)) return true;
  // Guides that no longer cross as a quadrilateral (a picture too thin for
  // them) would give a degenerate picture.
  ShowMsgDlg(Tr(TrId::GetTrDldGlb2), mdkWarning, {mdbOk});
  return false;
}

TRect TPerspectiveForm::ApplyCorrection(TBitmap& Result, const TBitmap& Original) {
  TProjectiveTransformation T = ScaledTransform(Original.Width(), Original.Height());
  // The same scaling as CanApply, here to the original's own size.
  return CorrectPerspective(Result, Original, T);
}
