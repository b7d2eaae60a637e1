/*
 * Implements the layer-command and new-image host interfaces by passing each call on to the main
 * form. The selection, undo, shape and pattern members go through the form's SelMaskHost, and the
 * rest go to the form itself. No state is kept here besides the form reference, so every result
 * reflects whichever image window is active at the moment of the call. With no image open, the
 * layers panel comes back null, the visible rectangle empty and the margin zero.
 */
#include "app/ui/MainLayerHost.h"

#include "app/ui/MainForm.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/MyImageLayeredView.h"
#include "platform/Rounding.h"
#include "tools/ui/Outils.h"

TSelectionState* TMainLayerHost::Sel() { return F.SelMaskHost().Sel(); }
TMyImageLayered* TMainLayerHost::Image() { return F.SelMaskHost().Image(); }
TUndoList* TMainLayerHost::ListeUndo() { return F.SelMaskHost().ListeUndo(); }
bool TMainLayerHost::Mode16M() const { return F.SelMaskHost().Mode16M(); }
TBitmap* TMainLayerHost::BmpUndo() { return F.SelMaskHost().BmpUndo(); }
TBitmap* TMainLayerHost::MaskUndo() { return F.SelMaskHost().MaskUndo(); }
bool TMainLayerHost::SelAucunLissage() const { return F.SelMaskHost().SelAucunLissage(); }
bool TMainLayerHost::SelContourProgressif() const { return F.SelMaskHost().SelContourProgressif(); }
TShapeManager* TMainLayerHost::ViewShapeManager() { return F.SelMaskHost().ViewShapeManager(); }
TMyShape TMainLayerHost::ViewSelShape() const { return F.SelMaskHost().ViewSelShape(); }
bool TMainLayerHost::LoadPattern(const QString& FileName, TBitmap& Pattern, TBitmap& PatternMask) {
  return F.SelMaskHost().LoadPattern(FileName, Pattern, PatternMask);
}

LayerNavigator* TMainLayerHost::LayerNav() { return F.UneImage() ? F.LayerNav() : nullptr; }
void TMainLayerHost::MasquerSelection() { F.MasquerSelection(); }
bool TMainLayerHost::ModeRGBA(bool CheckBkgVisible) const { return F.ModeRGBA(CheckBkgVisible); }
// With no palette, the secondary colour falls back to white instead of reading a null palette.
TColor TMainLayerHost::SecondaryColor() const { return F.Palette() ? F.Palette()->GetColor(true) : clWhite; }

TRect TMainLayerHost::VisibleBmpRect() const {
  if (!F.UneImage()) return {};
  const TMyImageLayeredView* View = F.EnfantActif()->Image;
  // ImgVisibleRect is in the view's client coordinates, and ClientToBmp converts it into the
  // bitmap's coordinates.
  return View->ClientToBmp(View->ImgVisibleRect());
}

int TMainLayerHost::BmpMarge() const {
  if (!F.UneImage()) return 0;
  const TMyImageLayeredView* View = F.EnfantActif()->Image;
  // The view's margin is divided by the zoom and rounded. For example, a margin of 20 at zoom 2
  // gives 10, and at zoom 0.5 gives 40. A zoom of zero or less gives 0 instead of a division by
  // zero.
  return View->Zoom() > 0 ? Round(View->Marge() / View->Zoom()) : 0;
}

void TMainLayerHost::AfficherSelection() { F.AfficherSelection(); }
void TMainLayerHost::RefreshBitmap() { F.RefreshBitmap(); }
void TMainLayerHost::LayerChanged() { F.LayerChanged(); }

TMyImageLayered* TMainLayerHost::NouvelleImage(TMyImageLayered& Source, const QString& Title,
                                               TImageSourceType SourceType, int NbCol) {
  // Returns the new window's layered image, or null when the form created no window.
  TNewImgForm* W = F.NouvelleImage(&Source, nullptr, Title, SourceType, NbCol);
  return W ? &W->Image->Image() : nullptr;
}
