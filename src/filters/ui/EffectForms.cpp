/*
 * Builds and runs the drop shadow, progressive contour and 3D contour filters, and the dialogs
 * that rewrite the current layer's transparency mask. Each constructor stacks its controls with
 * the TFilterNForm builders in the order they should appear, then calls ArrangeButtons. The colour
 * effects draw a grey scratch mask, paint a colour through it onto the layer with PaintThrough,
 * and for effects outside the shape copy the inside back from the undo copies. Any pixels written
 * beyond the selection are first saved into the undo step with SaveRegionInStep. The mask dialogs
 * write LeMasque directly over the work rectangle.
 */
#include "filters/ui/EffectForms.h"

#include "document/Calque.h"
#include "document/MyImageLayered.h"
#include "document/SelMask.h"
#include "document/StepRegion.h"
#include "document/Undo.h"
#include "filters/Blur24.h"
#include "filters/CompositeSteps.h"
#include "filters/Filtres24.h"
#include "filters/ui/BlurForms.h"
#include "filters/ui/ChannelBars.h"
#include "i18n/LibLang.h"
#include "raster/Bitmap24.h"
#include "raster/ColorFill.h"
#include "raster/ColorUtils.h"
#include "raster/FilterEvent.h"
#include "raster/GreyMasks.h"
#include "raster/LayerPaint.h"
#include "tools/Gradient.h"
#include "ui/ColorEdit.h"
#include "ui/DirectionEdit.h"
#include "ui/MsgDlg.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {

// A negative N shrinks: {10,10,20,20} grown by 2 gives {8,8,22,22}, and by -1 gives {11,11,19,19}.
TRect Grown(const TRect& R, int N) { return {R.Left - N, R.Top - N, R.Right + N, R.Bottom + N}; }
TRect Whole(const TBitmap& B) { return {0, 0, B.Width(), B.Height()}; }
// Level (0 to 255) is repeated in all three colour bytes, so 128 gives 0x808080.
TColor GreyColor(int Level) { return TColor(Level) * 0x010101; }

// Dereferences FilterHost() without a check, so it needs an installed host.
TSelMaskHost& Masks() { return FilterHost()->SelMasks(); }
// The selection's shapes are smoothed unless "Aucun" is the smoothing mode.
bool Smoothing() { return !Masks().SelAucunLissage(); }

// Control moved level with Other (same Top), at Left.
void PlaceLevel(QWidget* Control, const QWidget* Other, int Left) { Control->move(Left, Other->y()); }

// The colour painted through the scratch mask M onto the layer at Opacity,
// clipped to Clip; with UseAlpha the painted pixels also become opaque.
void PaintThrough(const TBitmap& M, TColor Color, int Opacity, const TRect& Clip, bool UseAlpha) {
  TSelMaskHost& H = Masks();
  TBitmap& Layer = *LeBitmap(H);
  // PaintColorOnLayer also receives the layer's mask; FillColorMask24 writes only the 24-bit
  // pixels.
  if (UseAlpha)
    PaintColorOnLayer(M, Color, Whole(M), Layer, LeMasque(H), 0, 0, Clip, Opacity, nullptr);
  else
    FillColorMask24(M, Whole(M), Layer, 0, 0, Clip, Color, Opacity);
}

// The pixels inside the selected shape get back what they were before the
// command (and their transparency with UseAlpha): the effect shows only
// outside the shape. M is the scratch mask, reused.
void RestoreInsideShape(TBitmap& M, bool UseAlpha) {
  TSelMaskHost& H = Masks();
  const TRect Sel = LaSelection(H);
  // R adds one pixel on each side of the selection, and the white fill clears whatever the effect
  // left in M there, so only the shape drawn next decides what is copied back.
  const TRect R = Grown(Sel, 1);
  FillColor24(M, clWhite, 100, R);
  FillSelectionShape(*H.Sel(), M, Sel, clBlack, Smoothing());
  CopyRect24MaskOpacity(*H.BmpUndo(), R, *LeBitmap(H), R.Left, R.Top, R, 100, &M);
  if (UseAlpha) CopyRect24MaskOpacity(*H.MaskUndo(), R, *LeMasque(H), R.Left, R.Top, R, 100, &M);
}

// Progress over Rings steps; false when the user cancelled.
class TRingProgress {
public:
  // Opens the progress at construction and always ends it in the destructor, including when a loop
  // breaks on cancel.
  explicit TRingProgress(int Rings) { ProgressEvent(ProgressStageBegin, Rings); }
  ~TRingProgress() { ProgressEnd(); }
  bool Step(int Ring) { return ProgressEvent(ProgressStageReport, Ring); }
};

// A dialog that changes the layer's mask: its name, the caption of its menu
// item, and Repeat as a mask change, offered only on layers with a mask.
void SetUpMaskDialog(TFilterNForm& F, const char* Name, const QString& Caption) {
  F.setObjectName(QString::fromLatin1(Name));
  F.setWindowTitle(Caption);
  F.LastFilterInfo = FilterMaskUndoKind;
  F.LastFilterFlag = 4;
}

} // namespace

// ---- Drop shadow -------------------------------------------------------------------------------------------------

TShadowForm::TShadowForm(QWidget* Parent) : TFilterNForm(Parent) {
  // The flag and undo kind set here go to the host when Ok registers Repeat.
  setObjectName(QStringLiteral("ShadowForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreOmbre")));
  LastFilterInfo = FilterPaintUndoKind;
  LastFilterFlag = 3;
  // Without the main bar, the first label goes 16 pixels below the top.
  DeleteMainBar();
  LblColor = NewLabel(Tr(TrId::GetTrLblColor), 16);
  ColorEdit = NewColorEdit(clBlack, 0);
  // The colour edit sits 4 pixels below its label.
  ColorEdit->move(ColorEdit->x(), LblColor->y() + LblColor->height() + 4);
  LblAlpha = NewLabel(Tr(TrId::GetTrLblOpacity), 0);
  // Rescale(112) is the left edge of the second column; PlaceLevel keeps each pair on one row.
  PlaceLevel(LblAlpha, LblColor, Rescale(112));
  EdiAlpha = NewSpinEdit(10, 100, 80, 0);
  PlaceLevel(EdiAlpha, ColorEdit, LblAlpha->x());
  LblDX = NewLabel(Tr(TrId::GetTrLblDeltaX) + QStringLiteral(" :"), 10);
  EdiDX = NewSpinEdit(-100, 100, 7, 4);
  LblDY = NewLabel(Tr(TrId::GetTrLblDeltaY) + QStringLiteral(" :"), 0);
  PlaceLevel(LblDY, LblDX, LblAlpha->x());
  EdiDY = NewSpinEdit(-100, 100, 7, 0);
  PlaceLevel(EdiDY, EdiDX, LblAlpha->x());
  RGStyle = NewRadioGroup(Tr(TrId::GetTrLblStyle), 12);
  RGStyle->SetItems({Tr(TrId::GetTrLblFlat), Title(QStringLiteral("MenuFiltreProgressif"))});
  // Set silently, so that building the dialog starts no preview.
  SetRadioIndexSilent(RGStyle, 1);
  ArrangeButtons();
}

void TShadowForm::ApplyFilter() {
  // ApplySelMask is cleared because RestoreInsideShape, not the selection mask, limits the result.
  UseAlpha = FilterHost()->DessinerSurAlpha();
  ApplySelMask = false;
  TSelMaskHost& H = Masks();
  // Without a scratch mask, nothing is drawn.
  std::unique_ptr<TBitmap> M = CreateLayerMaskBitmap(H, true);
  if (!M) return;
  const int Dx = EdiDX->Value(), Dy = EdiDY->Value();
  const bool Feathered = RGStyle->ItemIndex() == 1;
  const TRect Sel = LaSelection(H);
  // The shadow reaches beyond the selection: the step saves that much first.
  TRect Region = Sel;
  (Dx <= 0 ? Region.Left : Region.Right) += Dx;
  (Dy <= 0 ? Region.Top : Region.Bottom) += Dy;
  // Example: with selection {10,10,50,50}, Dx=7 and Dy=-4, Region becomes {10,6,57,50}. The
  // feathered style adds 18 pixels to cover the 9-pixel growth and the blur.
  SaveRegionInStep(H, Feathered ? Grown(Region, 18) : Region, UseAlpha);
  // The shadow is the selection's shape moved by (Dx, Dy), drawn black into M.
  TRect S = OffsetRect(Sel, Dx, Dy);
  FillSelectionShape(*H.Sel(), *M, S, clBlack, Smoothing());
  if (Feathered) {
    // Grown by the blur radius, so the blur can spread past the shape's edge.
    S = Grown(S, 9);
    GaussianBlurRadius(*M, 9, S);
  }
  PaintThrough(*M, ColorEdit->Color(), EdiAlpha->Value(), S, UseAlpha);
  // Run last, so the shadow stays only where the moved shape falls outside the original one.
  RestoreInsideShape(*M, UseAlpha);
}

// ---- Progressive contour -----------------------------------------------------------------------------------------

TProgCtrForm::TProgCtrForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("ProgCtrForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreProgressif")));
  LastFilterInfo = FilterPaintUndoKind;
  LastFilterFlag = 2;
  // The main bar is the opacity, from 50 to 100, starting at 100.
  SetMainBar(50, 100, 2, 2, 100, Tr(TrId::GetTrFmtOpacity));
  LblColor = NewLabel(Tr(TrId::GetTrLblColor), 8);
  ColorEdit = NewColorEdit(clBlack, 4);
  LblWidth = NewLabel(Tr(TrId::GetTrLblWidth), 0);
  PlaceLevel(LblWidth, LblColor, Rescale(112));
  EdiWidth = NewSpinEdit(3, 100, 20, 0);
  PlaceLevel(EdiWidth, ColorEdit, LblWidth->x());
  CBInvert = NewCheckBox(Tr(TrId::GetTrLblOutside), false, 8);
  RGEffect = NewRadioGroup(Tr(TrId::GetTrLblStyle), 8);
  RGEffect->SetDesignHeight(Rescale(85));
  RGEffect->SetItems(
      {Tr(TrId::GetTrLblNone), Title(QStringLiteral("MenuFiltreFlou")), Title(QStringLiteral("MenuFiltreDiffusion"))});
  // The blur style is preselected.
  SetRadioIndexSilent(RGEffect, 1);
  ArrangeButtons();
}

void TProgCtrForm::UpdateControls() {
  const TSelectionState* Sel = FilterHost() ? Masks().Sel() : nullptr;
  CBInvert->setEnabled(Sel && Sel->Visible());
  if (!CBInvert->isEnabled()) {
    // Updating is raised, so the toggled handler marks a change without starting a live preview.
    const bool Saved = std::exchange(Updating, true);
    CBInvert->setChecked(false);
    Updating = Saved;
  }
}

// An inside contour needs at least 2W+1 pixels each way: a width of 20 needs a 41 by 41 work
// rectangle. An outside contour is always allowed.
bool TProgCtrForm::CanApply() {
  if (CBInvert->isChecked()) return true;
  const int Least = 2 * EdiWidth->Value() + 1;
  const TRect R = WorkRect();
  if (R.Width() >= Least && R.Height() >= Least) return true;
  ShowMsgDlg(Tr(TrId::GetTrDldGlb2), mdkWarning, TMsgDlgButtons{mdbOk});
  return false;
}

void TProgCtrForm::ApplyFilter() {
  // The branches limit the result themselves, either through AppliquerMasqueSel or through
  // RestoreInsideShape.
  ApplySelMask = false;
  UseAlpha = FilterHost()->DessinerSurAlpha();
  TSelMaskHost& H = Masks();
  TSelectionState* Sel = H.Sel();
  if (!Sel) return;
  // Without a visible selection the whole work rectangle is contoured.
  if (!Sel->Visible()) Sel->SetShape(ssRect);
  const int W = EdiWidth->Value();
  // The blur radius is twice the width, capped at 50: 20 gives 40, and 30 gives 50.
  const int D = std::min(2 * W, 50);
  const TMyShape Shape = Sel->Shape();
  // These shapes are redrawn at any inset by FillSelectionShape. Any other shape is traced by
  // growing or shrinking a mask one pixel at a time.
  const bool Simple = Shape == ssRect || Shape == ssEllipse || Shape == ssRoundRect || Shape == ssLosange;
  TPassesScope Passes(RGEffect->ItemIndex() == 1 ? 2 : 1);
  if (CBInvert->isChecked())
    Outside(H, W, D, !Simple);
  else if (Simple)
    SimpleInside(H, W, D);
  else
    TracedInside(H, W, D);
}

// Draws W+1 nested shapes, each inset one pixel more and lighter. With W=4 the insets 0 to 4 get
// greys 0, 63, 127, 191 and 255. Each smaller shape overwrites the centre of the one before.
void TProgCtrForm::SimpleInside(TSelMaskHost& H, int W, int D) {
  std::unique_ptr<TBitmap> M = CreateLayerMaskBitmap(H, false);
  if (!M) return;
  const TRect L = LaSelection(H);
  {
    TRingProgress Progress(W);
    for (int K = W; K >= 0; --K) {
      // K-W is zero or negative, so the rectangle shrinks by W-K pixels.
      FillSelectionShape(*H.Sel(), *M, Grown(L, K - W), GreyColor((W - K) * 255 / W), true);
      if (!Progress.Step(W - K)) break;
    }
  }
  // Blurs over L only, so the contour stays inside the selection rectangle.
  if (RGEffect->ItemIndex() == 1) GaussianBlurRadius(*M, D, L);
  if (RGEffect->ItemIndex() == 2) Diffuse24(*M, 4, 0, L);
  PaintThrough(*M, ColorEdit->Color(), TBN->Position(), L, UseAlpha);
  // The selection mask then cuts the result to the shape.
  FilterHost()->AppliquerMasqueSel(Smoothing() ? 2 : 0);
}

// Builds the same rings as SimpleInside for shapes that cannot be redrawn at an inset. The layer
// is used as scratch, then its pixels are copied back from BmpUndo.
void TProgCtrForm::TracedInside(TSelMaskHost& H, int W, int D) {
  std::unique_ptr<TBitmap> M = CreateLayerMaskBitmap(H, true);
  if (!M) return;
  const TRect L = LaSelection(H);
  // A 4-pixel margin, so the blur has room around the selection.
  const TRect Around = Grown(L, 4);
  // The layer is scratch around the selection too: the step saves that
  // much before it is written.
  SaveRegionInStep(H, Around, UseAlpha);
  FillSelectionShape(*H.Sel(), *M, L, clBlack, false);
  // The layer serves as scratch: the rings are drawn on black, each through
  // the shape shrunk by one more pixel.
  TBitmap& Layer = *LeBitmap(H);
  FillColor24(Layer, clBlack, 100, Around);
  {
    TRingProgress Progress(W);
    for (int K = W; K >= 0; --K) {
      FillColorMask24(*M, Whole(*M), Layer, 0, 0, Grown(L, K - W), GreyColor((W - K) * 255 / W), 100);
      // Shrinking M by one pixel after each ring makes the next, lighter ring lie one pixel
      // further inside.
      GrowShrinkMask(*M, -1, Around, false);
      if (!Progress.Step(W - K)) break;
    }
  }
  // The rings move from the layer into M before the layer gets back its saved pixels.
  CopyRect24(Layer, Around, *M, Around.Left, Around.Top, Around);
  CopyRect24(*H.BmpUndo(), Around, Layer, Around.Left, Around.Top, Around);
  if (RGEffect->ItemIndex() == 1) GaussianBlurRadius(*M, D, Around);
  if (RGEffect->ItemIndex() == 2) Diffuse24(*M, 4, 0, L);
  PaintThrough(*M, ColorEdit->Color(), TBN->Position(), L, UseAlpha);
  FilterHost()->AppliquerMasqueSel(Smoothing() ? 2 : 0);
}

// Draws rings outside the shape, from white at W pixels out to darker grey near the edge. Traced
// selects the pixel-by-pixel growth for shapes that cannot be redrawn at an offset.
void TProgCtrForm::Outside(TSelMaskHost& H, int W, int D, bool Traced) {
  std::unique_ptr<TBitmap> M = CreateLayerMaskBitmap(H, true);
  if (!M) return;
  const TRect L = LaSelection(H);
  // The rings, and the blur beyond them, reach that far outside the
  // selection: the step saves it before the first pixel changes.
  TRect Rgn = Grown(L, Traced ? W + 2 : W);
  SaveRegionInStep(H, RGEffect->ItemIndex() > 0 ? Grown(Rgn, D) : Rgn, UseAlpha);
  if (!Traced) {
    TRingProgress Progress(W);
    // K=W draws the shape grown by W in white (255). With W=4, K=3, 2 and 1 give greys 192, 128
    // and 64 at 3, 2 and 1 pixels out. K=0 is not drawn here.
    for (int K = W; K >= 1; --K) {
      FillSelectionShape(*H.Sel(), *M, Grown(Rgn, K - W), GreyColor(255 - (W - K) * 255 / W), true);
      if (!Progress.Step(W - K)) break;
    }
  } else {
    // The shape grows one pixel at a time on the layer (as scratch), each
    // new outline drawn into M a little lighter.
    const int A = W + 1;
    TBitmap& Layer = *LeBitmap(H);
    FillColor24(Layer, clWhite, 100, Rgn);
    FillSelectionShape(*H.Sel(), Layer, L, clBlack, false);
    FillSelectionShape(*H.Sel(), *M, L, clBlack, false);
    TRect Ring = L;
    TRingProgress Progress(A);
    for (int K = A; K >= 0; --K) {
      Ring = Grown(Ring, 1);
      GrowShrinkMask(Layer, 1, Ring, true);
      // The first outline is black; the later ones go up to white after A steps.
      DrawMaskOutline(Layer, *M, GreyColor((A - K) * 255 / A), 3, 128, Ring);
      if (!Progress.Step(A - K)) break;
    }
    // The layer served as scratch, so it gets its saved pixels back before anything is painted.
    CopyRect24(*H.BmpUndo(), Rgn, Layer, Rgn.Left, Rgn.Top, Rgn);
  }
  if (RGEffect->ItemIndex() > 0) {
    // The effect spreads D pixels further, as already saved above.
    Rgn = Grown(Rgn, D);
    if (RGEffect->ItemIndex() == 1)
      GaussianBlurRadius(*M, D, Rgn);
    else
      Diffuse24(*M, 4, 0, Rgn);
  }
  PaintThrough(*M, ColorEdit->Color(), TBN->Position(), Rgn, UseAlpha);
  // RestoreInsideShape leaves the contour only outside the shape.
  RestoreInsideShape(*M, UseAlpha);
}

// ---- 3D contour --------------------------------------------------------------------------------------------------

TBorder3DForm::TBorder3DForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("Border3DForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreCtr3D")));
  LastFilterFlag = 2;
  DeleteMainBar();
  CBColor1 = NewCheckBox(Tr(TrId::GetTrLblColor1), true, 16);
  ColorEdit1 = NewColorEdit(clWhite, 0);
  ColorEdit1->move(ColorEdit1->x(), CBColor1->y() + CBColor1->height() + 4);
  // Both pickers share one QButtonGroup, which is exclusive by default, so only one is down at a
  // time; the first starts down.
  SB1 = NewColorPickerBtn(ColorEdit1, true);
  CBColor2 = NewCheckBox(Tr(TrId::GetTrLblColor2), true, 0);
  PlaceLevel(CBColor2, CBColor1, Rescale(144));
  ColorEdit2 = NewColorEdit(clBlack, 0);
  PlaceLevel(ColorEdit2, ColorEdit1, CBColor2->x());
  SB2 = NewColorPickerBtn(ColorEdit2, false);
  LblWidth = NewLabel(Tr(TrId::GetTrLblWidth), 8);
  EdiWidth = NewSpinEdit(1, 100, 7, 4);
  LblAlpha = NewLabel(Tr(TrId::GetTrLblOpacity), 0);
  PlaceLevel(LblAlpha, LblWidth, CBColor2->x());
  EdiAlpha = NewSpinEdit(10, 100, 80, 0);
  PlaceLevel(EdiAlpha, EdiWidth, CBColor2->x());
  RGPos = NewRadioGroup(Tr(TrId::GetTrLblPosition), 12);
  RGPos->SetColumns(2);
  RGPos->SetItems({Tr(TrId::GetTrLblTopLeft), Tr(TrId::GetTrLblBottomLeft), Tr(TrId::GetTrLblTopRight),
                   Tr(TrId::GetTrLblBottomRight)});
  SetRadioIndexSilent(RGPos, 0);
  CBSoft = NewCheckBox(Title(QStringLiteral("MenuFiltreAdoucir")), true, 8);
  CBGradient = NewCheckBox(Title(QStringLiteral("MenuFiltreDegrade")), false, 2);
  // Toggling a colour box on or off enables its edit and picker together. Switching it on also
  // makes its picker the one that takes the pipette's colour.
  for (auto [Box, Edit, Picker] : {std::tuple{CBColor1, ColorEdit1, SB1}, std::tuple{CBColor2, ColorEdit2, SB2}})
    connect(Box, &QCheckBox::toggled, this, [Edit = Edit, Picker = Picker](bool On) {
      Edit->setEnabled(On);
      Picker->setEnabled(On);
      if (On) Picker->setChecked(true);
    });
  ArrangeButtons();
}

// The pipette's colour goes to the edit whose picker is down. With neither down, it is dropped.
void TBorder3DForm::ChangerCouleur(TColor Couleur) {
  if (SB1->isChecked())
    ColorEdit1->SetColor(Couleur);
  else if (SB2->isChecked())
    ColorEdit2->SetColor(Couleur);
}

void TBorder3DForm::ApplyFilter() {
  TSelMaskHost& H = Masks();
  const int W = EdiWidth->Value();
  const bool Gradient = CBGradient->isChecked();
  // The blur radius is 2W clamped to 3 to 50 (W=1 gives 3, W=7 gives 14, W=30 gives 50), or 1
  // without softening.
  const int Soft = CBSoft->isChecked() ? std::min(std::max(2 * W, 3), 50) : 1;
  const int Checked = int(CBColor1->isChecked()) + int(CBColor2->isChecked());
  // One pass per checked colour, doubled with the gradient.
  TPassesScope Passes(Checked * (Gradient ? 2 : 1));
  const TRect L = LaSelection(H);
  // An empty selection draws nothing and allocates nothing.
  if (L.IsEmpty()) return;
  // A Soft margin on every side gives the blur room. R is the selection's place inside B.
  TBitmap B(L.Width() + 2 * Soft, L.Height() + 2 * Soft, pf24bit, clWhite);
  const TRect R = Grown(Whole(B), -Soft);
  const int Pos = std::clamp(RGPos->ItemIndex(), 0, 3);
  // The moves of the shape that leave the dark band (colour 2) on the far
  // side from the light, and the gradient corners; the light band takes the
  // opposite moves.
  static constexpr int MoveX[4] = {-1, -1, 1, 1}, MoveY[4] = {-1, 1, -1, 1};
  static constexpr int DarkCorner[4] = {8, 9, 7, 6}, LightCorner[4] = {6, 7, 9, 8};
  const auto Band = [&](int Sign, int Corner, TColor Color) {
    FillColor24(B, clWhite, 100, Whole(B));
    FillSelectionShape(*H.Sel(), B, R, clBlack, Smoothing());
    // Erasing the same shape moved by W leaves a crescent W wide. With position 0, the dark band
    // (Sign 1) is moved up-left and keeps the bottom-right edge, and the light band keeps the
    // top-left edge.
    FillSelectionShape(*H.Sel(), B, OffsetRect(R, Sign * MoveX[Pos] * W, Sign * MoveY[Pos] * W), clWhite, Smoothing());
    if (Gradient) {
      TBitmap G(B.Width(), B.Height(), pf24bit, clWhite);
      CornerGradient24(G, clBlack, clWhite, Corner, true, Whole(G));
      CombineMaskMax(G, B, 0, 0, Whole(B));
    }
    GaussianBlurRadius(B, Soft, Whole(B));
    // B's origin is offset by -Soft, so R lands on L. The result is clipped to L, which keeps the
    // margin off the layer.
    FillColorMask24(B, Whole(B), *LeBitmap(H), L.Left - Soft, L.Top - Soft, L, Color, EdiAlpha->Value());
  };
  // The dark band is painted first, so where the two overlap the light band lies on top.
  if (CBColor2->isChecked()) Band(1, DarkCorner[Pos], ColorEdit2->Color());
  if (CBColor1->isChecked()) Band(-1, LightCorner[Pos], ColorEdit1->Color());
}

// ---- Layer transparency ------------------------------------------------------------------------------------------

TAlphaOpacity::TAlphaOpacity(QWidget* Parent) : TFilterNForm(Parent) {
  SetUpMaskDialog(*this, "AlphaOpacity", Title(QStringLiteral("MenuCalqueOpacite")));
  SetMainBar(0, 100, 5, 5, 100, Tr(TrId::GetTrFmtOpacity));
  CBReset = NewCheckBox(Tr(TrId::GetTrBtnReset), false, 8);
  ArrangeButtons();
}

void TAlphaOpacity::ApplyFilter() {
  TBitmap* Mask = LeMasque(Masks());
  if (!Mask) return;
  if (CBReset->isChecked())
    FillColor24(*Mask, MixColors(clWhite, clBlack, TBN->Position()), 100, WorkRect());
  else
    FillColor24(*Mask, clWhite, 100 - TBN->Position(), WorkRect());
}

TAlphaProgContour::TAlphaProgContour(QWidget* Parent) : TFilterNForm(Parent) {
  SetUpMaskDialog(*this, "AlphaProgContour", Title(QStringLiteral("MenuCalqueBordProgressif")));
  SetMainBar(1, 100, 5, 5, 10, Tr(TrId::GetTrFmtRadius));
  RGInflate = NewRadioGroup(Title(QStringLiteral("MenuSelContracter")), 8);
  // Six check box heights, enough for the four choices.
  RGInflate->SetDesignHeight(CBRealTime->height() * 6);
  RGInflate->SetItems(
      {Tr(TrId::GetTrLblNone), Tr(TrId::GetTrLblLow), Tr(TrId::GetTrLblMedium), Tr(TrId::GetTrLblHigh)});
  // Medium is preselected.
  SetRadioIndexSilent(RGInflate, 2);
  ArrangeButtons();
}

void TAlphaProgContour::ApplyFilter() {
  TMyImageLayered* Image = Masks().Image();
  TLayerItem* Layer = Image ? Image->CurrentLayer() : nullptr;
  if (!Layer) return;
  const int R = TBN->Position();
  // The contraction inset depends on both the chosen strength and the radius.
  AlphaProgressiveContour(*Layer, R, ContractionInset(RGInflate->ItemIndex(), R));
}

TAlphaDispContour::TAlphaDispContour(QWidget* Parent) : TFilterNForm(Parent) {
  SetUpMaskDialog(*this, "AlphaDispContour", Title(QStringLiteral("MenuCalqueBordDispersion")));
  SetMainBar(1, 100, 5, 5, 10, Tr(TrId::GetTrFmtRadius));
}

void TAlphaDispContour::ApplyFilter() {
  TMyImageLayered* Image = Masks().Image();
  // Nothing happens without an image and a current layer.
  if (TLayerItem* Layer = Image ? Image->CurrentLayer() : nullptr) AlphaDispersedContour(*Layer, TBN->Position());
}

TAlphaGradientForm::TAlphaGradientForm(QWidget* Parent) : TFilterNForm(Parent) {
  SetUpMaskDialog(*this, "AlphaGradientForm", Title(QStringLiteral("MenuCalqueDegrade")));
  // Passed to AppliquerMasqueSel after each run, in place of the default.
  FlagSelMask = 2;
  SetMainBar(1, 20, 1, 1, 20, Tr(TrId::GetTrFmtLevel2));
  DirEdit = NewDirectionBesideBar(*this, 6);
}

// Maps positions 0 to 6 to the gradient's direction codes: position 2 gives 4. Any other position,
// such as -1 or 7, gives 6.
int TAlphaGradientForm::GradientDirection(int Position) {
  static constexpr int Directions[7] = {3, 9, 4, 8, 5, 7, 2};
  return Position >= 0 && Position < 7 ? Directions[Position] : 6;
}

void TAlphaGradientForm::ApplyFilter() {
  TBitmap* Mask = LeMasque(Masks());
  if (!Mask) return;
  // The bar runs 1 to 20 and is multiplied by 5, so MixColors receives 5 to 100.
  GradientFill24(*Mask, MixColors(clBlack, clWhite, TBN->Position() * 5), 100, clBlack, 100,
                 GradientDirection(DirEdit->Direction()), WorkRect());
  // The mask as it was before the command is then combined into the gradient with CombineMaskMax
  // over the work rectangle.
  CombineMaskMax(FilterHost()->BmpUndo(), *Mask, 0, 0, WorkRect());
}

TAlphaColorForm::TAlphaColorForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("AlphaColorForm"));
  setWindowTitle(Title(QStringLiteral("MenuCalqueCouleurTrans")));
  // Repeat is not offered after Ok; the last filter event is cleared instead.
  SetLastFilter = false;
  SetMainBar(0, 100, 5, 5, 30, Tr(TrId::GetTrFmtTolerance));
  LblColor = NewLabel(Tr(TrId::GetTrLblColor), 0);
  // The colour label takes the main bar's label place, and the bar with its label moves below the
  // colour edit.
  LblColor->move(LblN->pos());
  ColorEdit = NewColorEdit(clWhite, 0);
  ColorEdit->move(ColorEdit->x(), TBN->y());
  LblN->move(LblN->x(), ColorEdit->y() + ColorEdit->height() + Rescale(16));
  TBN->move(TBN->x(), LblN->y() + LblN->height() + Rescale(4));
  TBAlpha = NewLabelledBar(*this, Tr(TrId::GetTrFmtOpacity), 0, 100, 5, 5, 0, 8, 4, LblAlpha);
  ArrangeButtons();
}

void TAlphaColorForm::ApplyFilter() {
  TSelMaskHost& H = Masks();
  TBitmap* Mask = LeMasque(H);
  // A layer without a mask, or with an empty one, is left unchanged.
  if (!Mask || Mask->Empty()) return;
  TBitmap Matching(Mask->Width(), Mask->Height(), pf24bit, clWhite);
  // Matching marks the layer's pixels that lie within the tolerance of the chosen colour.
  MaskFromColorInverted(*LeBitmap(H), Matching, ColorEdit->Color(), TBN->Position(), false, Whole(Matching));
  // The grey painted through Matching is 255 - opacity*255/100: opacity 100 gives 0, 50 gives 128,
  // and 0 gives 255.
  FillColorMask24(Matching, Whole(Matching), *Mask, 0, 0, Whole(*Mask), GreyColor(255 - TBAlpha->Position() * 255 / 100),
                  100);
}
