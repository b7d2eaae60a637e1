// Selection masks: drawing the selection's shape and outline into bitmaps,
// masks of rectangles and of the image, confinement masks, the outline on the
// layer, and new selections traced from masks.
#include "document/SelMask.h"

#include "document/MyImageLayered.h"
#include "document/StepRegion.h"
#include "document/Undo.h"
#include "filters/Blur24.h"
#include "filters/Filtres24.h"
#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "raster/GreyMasks.h"
#include "raster/ImgUtils.h"
#include "raster/Polygon24.h"
#include "raster/RectUtils.h"

#include <cmath>
#include <numbers>

namespace {

// The radius of the feathered confinement mask and of its blur.
constexpr int FeatherRadius = 9;
// The longest ramp FeatherMask may make when softening bitmap shapes.
constexpr int SoftenRadius = 3377;

// Makes a 24-bit W by H bitmap filled with Color and hands its ownership to the caller.
std::unique_ptr<TBitmap> NewMask(int W, int H, TColor Color) {
  auto Bitmap = std::make_unique<TBitmap>();
  NewBitmap24(*Bitmap, W, H, Color);
  return Bitmap;
}

// The current layer of the host's image, or nullptr when the host has no image; the layer it
// returns may itself be nullptr.
TLayerItem* CurrentLayer(TSelMaskHost& Host) {
  TMyImageLayered* Image = Host.Image();
  return Image ? Image->CurrentLayer() : nullptr;
}

// ---- A closed path stroked with a round brush, anti-aliased ----------------------

double SignedArea(const TFloatPointArray& P) {
  // Shoelace sum with J trailing I, so the last edge joins the last point back to the first. The
  // result is twice the enclosed area, and its sign gives the turning direction. An empty list
  // never enters the loop and gives 0.
  double A = 0;
  for (size_t I = 0, J = P.size() - 1; I < P.size(); J = I++) A += P[J].X * P[I].Y - P[I].X * P[J].Y;
  return A;
}

// Adds P as a sub-path turning the way Positive says, so that the non-zero
// rule fills the union of all the sub-paths.
void AddOriented(TPolygon24& Poly, TFloatPointArray P, bool Positive) {
  // Fewer than three points enclose no area and would add nothing to the fill.
  if (P.size() < 3) return;
  // Reversing a path flips the sign of its area, so every sub-path turns the same way. Under the
  // winding rule, same-way overlaps then add up instead of cancelling into holes.
  if ((SignedArea(P) > 0) != Positive) std::reverse(P.begin(), P.end());
  Poly.NewLine();
  Poly.AddPoints(P);
}

// The union of discs of diameter Width on every point of Points and of
// Width-wide bands along every segment, the last point joined to the first:
// a round brush of that width drawn along the closed path.
void BrushPolygon(TBitmap& Bitmap, const TFloatPointArray& Points, TColor Color, int Width) {
  // An empty path or a width below 1 draws nothing.
  if (Points.empty() || Width < 1) return;
  const double R = Width / 2.0;
  TPolygon24 Poly;
  Poly.SetFillMode(pfWinding);
  // The number of vertices per disc grows with the radius and is kept even: Width 10 gives R 5 and
  // Round(9) = 9, which is bumped to 10.
  int N = Round(R + 4);
  if (N % 2 != 0) ++N;
  for (size_t I = 0; I < Points.size(); ++I) {
    const TFloatPoint& A = Points[I];
    const TFloatPoint& B = Points[(I + 1) % Points.size()];
    TFloatPointArray Disc;
    for (int K = 0; K < N; ++K) {
      // Vertex K of the circle of radius R around A, starting straight to the right of A. Y is
      // subtracted because bitmap rows grow downwards.
      const double T = K * 2 * std::numbers::pi / N;
      Disc.push_back({A.X + std::cos(T) * R, A.Y - std::sin(T) * R});
    }
    AddOriented(Poly, std::move(Disc), true);
    // A segment of zero length, such as a repeated point, gets no band; the disc on A already
    // covers it.
    const double DX = B.X - A.X, DY = B.Y - A.Y, Len = std::hypot(DX, DY);
    if (Len > 0) {
      // (NX, NY) is the segment's unit normal scaled to R, so the four corners make a band R wide
      // on each side of AB.
      const double NX = -DY / Len * R, NY = DX / Len * R;
      AddOriented(Poly, {{A.X + NX, A.Y + NY}, {B.X + NX, B.Y + NY}, {B.X - NX, B.Y - NY}, {A.X - NX, A.Y - NY}}, true);
    }
  }
  // A single fill of all the discs and bands together paints their union.
  Poly.Fill(Bitmap, Color);
}

// The first point list of the polygon standing for Shape in R: the ellipse
// or rounded rectangle of the polygon class, else the prepared vertices.
void BuildShapePolygon(TSelectionState& Sel, TPolygon24& Poly, const TRect& R) {
  switch (Sel.Shape()) {
  case ssEllipse:
    Poly.Ellipse(R);
    break;
  case ssRoundRect:
    Poly.RoundRect(R);
    break;
  default: {
    const TPoint* First = nullptr;
    int Count = 0;
    // PreparePoints sets First and Count only for the kinds it prepares. For any other shape they
    // stay nullptr and 0, and no point list is added.
    Sel.ShapeManager().PreparePoints(R, Sel.Shape(), First, Count);
    if (First && Count > 0) Poly.AddPoints(First, Count);
  }
  }
}

// Softens Temp (the shape or outline in black on white, its origin at
// (X, Y) in Bitmap) and paints Color into Bitmap through it.
void PaintSoftened(TBitmap& Temp, TBitmap& Bitmap, int X, int Y, const TRect& Clip, TColor Color) {
  // The stepped edge of the black shape is feathered over the whole of Temp. Color then goes into
  // Bitmap through Temp placed at (X, Y), limited to Clip, at level 100.
  FeatherMask(Temp, WholeBitmapRect, SoftenRadius);
  FillColorMask24(Temp, WholeBitmapRect, Bitmap, X, Y, Clip, Color, 100);
}

// Traces Mask into the selection's manager at Seuil and makes the result
// the selection when it is not empty.
TRect TraceIntoSelection(TSelectionState& Sel, const TBitmap& Mask, uint8_t Seuil) {
  // Pixels whose blue value is at most Seuil are traced, and R is in Mask's coordinates. A trace
  // that finds nothing also empties the manager's point lists, while Shape, BmpSelRect and Invert
  // stay as they were.
  const TRect R = Sel.ShapeManager().MaskToPoints(&Mask, Seuil);
  if (!R.IsEmpty()) {
    // The traced mask already holds the selected part itself, so the shape becomes a bitmap shape
    // and Invert is cleared.
    Sel.SetShape(ssBitmap);
    Sel.SetBmpSelRect(R);
    Sel.SetInvert(false);
  }
  return R;
}

} // namespace

// ---- Host shortcuts ----------------------------------------------------------------------

TBitmap* LeBitmap(TSelMaskHost& Host) {
  TLayerItem* Layer = CurrentLayer(Host);
  return Layer ? &Layer->Bitmap() : nullptr;
}

TBitmap* LeMasque(TSelMaskHost& Host) {
  TLayerItem* Layer = CurrentLayer(Host);
  return Layer ? &Layer->Mask() : nullptr;
}

// The background is layer 0; the result is nullptr without an image or when the image has no
// layers.
TBitmap* LeFond(TSelMaskHost& Host) {
  TMyImageLayered* Image = Host.Image();
  return Image && Image->Layers().Count() > 0 ? &Image->Layers()[0].Bitmap() : nullptr;
}

// A layer whose mask bitmap is empty counts as having no transparency.
bool HasAlpha(TSelMaskHost& Host) {
  const TBitmap* Mask = LeMasque(Host);
  return Mask && !Mask->Empty();
}

TRect LaSelection(TSelMaskHost& Host) {
  TLayerItem* Layer = CurrentLayer(Host);
  if (!Layer) return {0, 0, 0, 0};
  const TSelectionState* Sel = Host.Sel();
  TRect R = Layer->BoundsRect();
  // The background's rectangle, BmpSelRect and the layer's bounds are all image coordinates, and
  // BmpToLayer below turns whichever is chosen into current-layer coordinates.
  if (Sel && Sel->Visible()) R = Sel->Invert() ? BitmapRect(*LeFond(Host)) : Sel->BmpSelRect();
  return Host.Image()->BmpToLayer(R);
}

bool SelectionNeedsMask(TSelMaskHost& Host, bool Force) {
  if (Force) return true;
  TSelectionState* Sel = Host.Sel();
  // A visible, non-inverted ssRect is confined by its rectangle alone, so it needs no mask; a
  // hidden selection needs none either.
  return Sel && Sel->Visible() && (Sel->Shape() != ssRect || Sel->Invert());
}

std::unique_ptr<TBitmap> CreateLayerMaskBitmap(TSelMaskHost& Host, bool White) {
  const TBitmap* Layer = LeBitmap(Host);
  if (!Layer) return nullptr;
  return NewMask(Layer->Width(), Layer->Height(), White ? clWhite : clBlack);
}

// ---- Drawing the selection's shape ----------------------------------------------------------

void DrawSelectionShape(TSelectionState& Sel, TBitmap& Bitmap, const TRect& R, TColor Color, bool Smooth) {
  const TMyShape Shape = Sel.Shape();
  // Rectangles and bitmap shapes have no anti-aliased form here, so they take the canvas path
  // below even with Smooth.
  if (Smooth && Shape != ssRect && Shape != ssBitmap) {
    TPolygon24 Poly;
    BuildShapePolygon(Sel, Poly, R);
    // Color serves as both the outline and the fill of the polygon built for R.
    Poly.Draw(Bitmap, Color, Color);
    return;
  }
  TCanvas& Canvas = Bitmap.Canvas();
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.Brush.Color = Color;
  // A 1-pixel pen of the same colour as the brush, so the outline pixels match the fill.
  Canvas.Pen = TPen{Color, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  Sel.ShapeManager().Draw(Canvas, R, Shape, stCustom);
}

void DrawSelectionOutline(TSelectionState& Sel, TBitmap& Bitmap, const TRect& R, TColor Color, int Width, bool Smooth) {
  // Widths of 0 or below are drawn 1 pixel wide.
  Width = std::max(Width, 1);
  const TMyShape Shape = Sel.Shape();
  if (!Smooth || Shape == ssRect || Shape == ssBitmap) {
    TCanvas& Canvas = Bitmap.Canvas();
    // A clear brush leaves the inside untouched, so only the pen's outline is drawn.
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.Pen = TPen{Color, Width, TPenStyle::psSolid, TPenMode::pmCopy};
    Sel.ShapeManager().Draw(Canvas, R, Shape, stCustom);
    return;
  }
  // Thin ellipses and rounded rectangles use their own anti-aliased outline routines instead of
  // the polygon.
  if (Width == 1 && Shape == ssEllipse) {
    DrawEllipseOutlineAA24(Bitmap, R, Color, WholeBitmapRect);
    return;
  }
  if (Width == 1 && Shape == ssRoundRect) {
    DrawRoundRectOutlineAA24(Bitmap, R, Color, WholeBitmapRect);
    return;
  }
  TPolygon24 Poly;
  BuildShapePolygon(Sel, Poly, R);
  // At width 1 the polygon is stroked with no fill (clNone). Wider outlines run the round brush
  // along its first point list, and the stroke is skipped when the polygon has no point list.
  if (Width == 1)
    Poly.Draw(Bitmap, Color, clNone);
  else if (!Poly.Points().empty())
    BrushPolygon(Bitmap, Poly.Points().front(), Color, Width);
}

void FillSelectionShape(TSelectionState& Sel, TBitmap& Bitmap, const TRect& R, TColor Color, bool Smooth) {
  // Only a bitmap shape with Smooth takes the softened path; every other case is drawn directly.
  if (Sel.Shape() != ssBitmap || !Smooth) {
    DrawSelectionShape(Sel, Bitmap, R, Color, Smooth);
    return;
  }
  TBitmap Temp;
  // Temp is R's size plus one white pixel on each side, so feathering has room outside the shape.
  // For R = (10, 20, 30, 40), Temp is 22 by 22, the shape sits at (1, 1, 21, 21), Temp's origin
  // lands at (9, 19) in Bitmap, and the painting is clipped to R.
  NewBitmap24(Temp, RectWidth(R) + 2, RectHeight(R) + 2, clWhite);
  DrawSelectionShape(Sel, Temp, Bounds(1, 1, RectWidth(R), RectHeight(R)), clBlack, false);
  PaintSoftened(Temp, Bitmap, R.Left - 1, R.Top - 1, R, Color);
}

void OutlineSelectionShape(TSelectionState& Sel, TBitmap& Bitmap, const TRect& R, TColor Color, int Width,
                           bool Smooth) {
  if (Sel.Shape() != ssBitmap || !Smooth) {
    DrawSelectionOutline(Sel, Bitmap, R, Color, Width, Smooth);
    return;
  }
  // D is half the pen width rounded up, plus 1: the margin the hard outline may spread past R.
  // Width 5 gives D = 4, so Temp is R grown by 4 on every side.
  const int D = (Width + 1) / 2 + 1;
  TBitmap Temp;
  NewBitmap24(Temp, RectWidth(R) + 2 * D, RectHeight(R) + 2 * D, clWhite);
  DrawSelectionOutline(Sel, Temp, Bounds(D, D, RectWidth(R), RectHeight(R)), clBlack, Width, false);
  // The painting is clipped to the whole bitmap rather than to R, because the outline reaches
  // outside R.
  PaintSoftened(Temp, Bitmap, R.Left - D, R.Top - D, WholeBitmapRect, Color);
}

// ---- Selection masks ----------------------------------------------------------------------------

std::unique_ptr<TBitmap> SelectionMaskOfRect(TSelMaskHost& Host, TRect Rect, bool Invert, bool Smooth) {
  TSelectionState* Sel = Host.Sel();
  TLayerItem* Layer = CurrentLayer(Host);
  // Rect is cut to the layer's bitmap. With nothing left, no selection or no layer, the result is
  // nullptr.
  if (!Sel || !Layer || !ClipToBitmap(Rect, Layer->Bitmap())) return nullptr;
  // The background takes the unselected colour and the shape the other one, so Invert swaps the
  // two colours.
  auto Mask = NewMask(RectWidth(Rect), RectHeight(Rect), Invert ? clBlack : clWhite);
  const TMyImageLayered& Image = *Host.Image();
  // A hidden selection is drawn over the layer's bounds, which are image coordinates like
  // BmpSelRect, using the selection's own shape.
  TRect S = Image.BmpToLayer(Sel->Visible() ? Sel->BmpSelRect() : Layer->BoundsRect());
  // The mask's (0, 0) is Rect's top-left, so the shape moves by minus Rect's corner: a selection
  // at layer (50, 60) in a Rect starting at (40, 40) is drawn at (10, 20).
  S = OffsetRect(S, -Rect.Left, -Rect.Top);
  FillSelectionShape(*Sel, *Mask, S, Invert ? clWhite : clBlack, Smooth);
  return Mask;
}

std::unique_ptr<TBitmap> SelectionMaskOfLayer(TSelMaskHost& Host, bool Invert, bool Smooth) {
  // Passes WholeBitmapRect for ClipToBitmap to cut down to the layer's bitmap.
  return SelectionMaskOfRect(Host, WholeBitmapRect, Invert, Smooth);
}

std::unique_ptr<TBitmap> SelectionMaskOfImageRect(TSelMaskHost& Host, TRect Rect, bool Invert, bool Smooth) {
  TSelectionState* Sel = Host.Sel();
  const TBitmap* Fond = LeFond(Host);
  // The image's size is the background's (the composite follows it).
  if (!Sel || !Fond || !ClipToBitmap(Rect, *Fond)) return nullptr;
  auto Mask = NewMask(RectWidth(Rect), RectHeight(Rect), Invert ? clBlack : clWhite);
  // Image coordinates need no layer conversion here. BmpSelRect is used whether or not the
  // selection is visible.
  const TRect S = OffsetRect(Sel->BmpSelRect(), -Rect.Left, -Rect.Top);
  FillSelectionShape(*Sel, *Mask, S, Invert ? clWhite : clBlack, Smooth);
  return Mask;
}

std::unique_ptr<TBitmap> SelectionMaskOfImage(TSelMaskHost& Host, bool Invert, bool Smooth) {
  return SelectionMaskOfImageRect(Host, WholeBitmapRect, Invert, Smooth);
}

// ---- Confinement -----------------------------------------------------------------------------------

std::unique_ptr<TBitmap> MakeSelectionMask(TSelMaskHost& Host, int Mode) {
  TSelectionState* Sel = Host.Sel();
  if (!Sel) return nullptr;
  const bool Inverted = Sel->Invert();
  // An inverted selection selects the outside, so its mask starts white and the shape is painted
  // black. Otherwise the mask starts black and the shape is painted white.
  auto Mask = CreateLayerMaskBitmap(Host, Inverted);
  if (!Mask) return nullptr;
  const TColor Selected = Inverted ? clBlack : clWhite;
  TRect S = Host.Image()->BmpToLayer(Sel->BmpSelRect());
  if (Mode == 0) {
    FillSelectionShape(*Sel, *Mask, S, Selected, false);
  } else if (Mode == 1) {
    // Polygons and bitmap shapes are drawn hard and then worked by GrowShrinkMask within S grown
    // by FeatherRadius. For an inverted selection S grows again, so the blur below covers the
    // moved edge.
    if (Sel->Shape() == ssPolygon || Sel->Shape() == ssBitmap) {
      FillSelectionShape(*Sel, *Mask, S, Selected, false);
      S = InflateRect(S, FeatherRadius);
      GrowShrinkMask(*Mask, FeatherRadius, S, false);
      if (Inverted) S = InflateRect(S, FeatherRadius);
    } else {
      // Other shapes are drawn anti-aliased on a rectangle moved 9 pixels toward the selected
      // side: shrunk when the inside is selected, grown when the outside is. A plain ellipse at
      // (100, 100, 200, 200) is drawn in (109, 109, 191, 191), and S grows back to (100, 100, 200,
      // 200) for the blur.
      S = InflateRect(S, Inverted ? FeatherRadius : -FeatherRadius);
      FillSelectionShape(*Sel, *Mask, S, Selected, true);
      S = InflateRect(S, FeatherRadius);
    }
    // The blur of radius 9, kept inside S, turns the hard or anti-aliased edge into a grey ramp.
    GaussianBlurRadius(*Mask, FeatherRadius, S);
  } else {
    // Mode 2 and any other value give the anti-aliased shape without feathering.
    FillSelectionShape(*Sel, *Mask, S, Selected, true);
  }
  return Mask;
}

void BlendUndoOutsideSelection(TSelMaskHost& Host, int Mode, bool Flat) {
  TSelectionState* Sel = Host.Sel();
  TUndoList* Undo = Host.ListeUndo();
  if (!Sel || !Undo) return;
  // Outside 16M colours, or with "no smoothing" checked, every mode falls back to hard.
  int Effective = Host.Mode16M() && !Host.SelAucunLissage() ? Mode : 0;
  // Feathering needs "progressive contour" checked, else it becomes anti-aliasing, and an
  // anti-aliased ssRect is the same as a hard one. For example, Mode 1 on a rectangle with that
  // item unchecked ends as 0.
  if (Effective == 1 && !Host.SelContourProgressif()) Effective = 2;
  if (Effective == 2 && Sel->Shape() == ssRect) Effective = 0;
  // A feathered edge needs a mask even for a plain rectangle, hence Force is passed for mode 1.
  if (!SelectionNeedsMask(Host, Effective == 1)) return;
  // Only a bitmap undo record can blend its saved pixels back; any other kind of record is left
  // alone.
  auto* Record = dynamic_cast<TUndoBmpItem*>(Undo->CurrentUndo());
  if (!Record) return;
  const auto Mask = MakeSelectionMask(Host, Effective);
  if (Mask) Record->AlphaBlend(Mask.get(), Flat);
}

void DrawSelectionContour(TSelMaskHost& Host, TColor Color, int Width, bool Smooth, const QString& PatternFile) {
  TSelectionState* Sel = Host.Sel();
  TLayerItem* Layer = CurrentLayer(Host);
  if (!Sel || !Layer) return;
  // Anti-aliasing is drawn only in 16M colours.
  if (!Host.Mode16M()) Smooth = false;
  TBitmap& Bmp = Layer->Bitmap();
  TBitmap& Mask = Layer->Mask();
  const TBitmap* MaskUndo = Host.MaskUndo();
  // The layer's mask gets the outline too only when the command saved a non-empty copy of it and
  // the layer has a mask.
  const bool PaintMask = MaskUndo && !MaskUndo->Empty() && !Mask.Empty();
  const bool UsePattern = !PatternFile.isEmpty();
  TBitmap Pattern, PatternMask;
  // When a pattern was asked for but did not load, the bitmap is left unpainted below; only the
  // mask, if any, is drawn.
  const bool PatternLoaded = UsePattern && Host.LoadPattern(PatternFile, Pattern, PatternMask) && !Pattern.Empty();
  // A wide or smoothed outline reaches beyond the selection's bounds: the
  // step saves that much before the first pixel changes.
  if (Sel->Visible() && !Sel->Invert() && (Smooth || Width > 1))
    SaveRegionInStep(Host, InflateRect(Host.Image()->BmpToLayer(Sel->BmpSelRect()), Width + 2), PaintMask);

  // A hidden or inverted selection gets a frame Width wide along the layer's edge. A hidden one
  // stops there, while an inverted one also gets its shape's outline below.
  if (!Sel->Visible() || Sel->Invert()) {
    const TRect Frame{0, 0, Bmp.Width(), Bmp.Height()};
    if (PatternLoaded)
      FillFramePattern24(Bmp, Frame, Width, Pattern, PatternMask.Empty() ? nullptr : &PatternMask);
    else if (!UsePattern)
      FillFrame(Bmp.Canvas(), Frame, Color, Width);
    if (PaintMask) FillFrame(Mask.Canvas(), {0, 0, Mask.Width(), Mask.Height()}, clBlack, Width);
    if (!Sel->Visible()) return;
  }

  TRect Rgn = Host.Image()->BmpToLayer(Sel->BmpSelRect());
  if (PatternLoaded) {
    TBitmap Outline;
    // The outline is drawn black on a white layer-sized bitmap, so it can serve as the mask the
    // pattern is painted through.
    NewBitmap24(Outline, Bmp.Width(), Bmp.Height(), clWhite);
    OutlineSelectionShape(*Sel, Outline, Rgn, clBlack, Width, Smooth);
    // Grown bounds the outline's reach with the same Width + 2 margin the step saved above.
    const TRect Grown = InflateRect(Rgn, Width + 2);
    // The pattern's own mask is tiled from Grown's corner and merged into the outline by keeping
    // the larger value of each pixel.
    if (!PatternMask.Empty()) CombineMaskMaxTiled(PatternMask, Outline, Grown.Left, Grown.Top, Grown);
    FillPatternMask24(Outline, WholeBitmapRect, Bmp, 0, 0, Grown, Pattern, 100);
  } else if (!UsePattern) {
    OutlineSelectionShape(*Sel, Bmp, Rgn, Color, Width, Smooth);
  }
  // The layer's mask receives the same outline in black.
  if (PaintMask) OutlineSelectionShape(*Sel, Mask, Rgn, clBlack, Width, Smooth);
}

// ---- Selections from pixels ----------------------------------------------------------------------

TRect InvertSelectionToShape(TSelMaskHost& Host) {
  TSelectionState* Sel = Host.Sel();
  // The non-inverted image mask is black on the shape. After Negative24 the outside is black, and
  // it is traced at middle grey.
  auto Mask = SelectionMaskOfImage(Host, false, false);
  if (!Sel || !Mask) return {};
  Negative24(*Mask, WholeBitmapRect);
  const TRect R = Sel->ShapeManager().MaskToPoints(Mask.get(), 128);
  // Only the rectangle is set here.
  if (!R.IsEmpty()) Sel->SetBmpSelRect(R);
  return R;
}

TRect MergeShapeIntoSelection(TSelMaskHost& Host, const TRect& R, bool Subtract) {
  TSelectionState* Sel = Host.Sel();
  TShapeManager* ViewManager = Host.ViewShapeManager();
  if (!Sel || !ViewManager) return {};
  // With Invert passed through, black marks the selected part whether or not the selection is
  // inverted.
  auto Mask = SelectionMaskOfImage(Host, Sel->Invert(), false);
  if (!Mask) return {};
  // Black adds the view's shape to the selected part, and white cuts it out.
  const TColor Color = Subtract ? clWhite : clBlack;
  TCanvas& Canvas = Mask->Canvas();
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.Brush.Color = Color;
  Canvas.Pen = TPen{Color, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  // The view's own manager draws the shape just made with the mouse at R, in image coordinates
  // like the mask.
  ViewManager->Draw(Canvas, R, Host.ViewSelShape(), stCustom);
  return TraceIntoSelection(*Sel, *Mask, 128);
}

TRect SetSelectionFromMask(TSelMaskHost& Host, const TBitmap& Bitmap, int Mode) {
  TSelectionState* Sel = Host.Sel();
  TMyImageLayered* Image = Host.Image();
  if (!Sel || !Image) return {};
  if (Mode == 0) {
    // Mode 0 traces the wand mask itself: any pixel whose blue value is below 255 is taken. The
    // rectangle comes back in layer coordinates and is turned into image coordinates.
    const TRect R = Image->LayerToBmp(Sel->ShapeManager().MaskToPoints(&Bitmap, 254));
    if (!R.IsEmpty()) {
      Sel->SetShape(ssBitmap);
      Sel->SetBmpSelRect(R);
      Sel->SetInvert(false);
    }
    return R;
  }
  auto Mask = SelectionMaskOfImage(Host, Sel->Invert(), false);
  if (!Mask) return {};
  // The layer's origin in image coordinates places the layer-sized wand mask within the
  // image-sized one.
  const TPoint Origin = Image->LayerToBmp(TPoint{0, 0});
  // The wand mask paints black into the current selection's mask to add (mode 1) or white to
  // remove (mode 2).
  FillColorMask24(Bitmap, WholeBitmapRect, *Mask, Origin.X, Origin.Y, WholeBitmapRect, Mode == 1 ? clBlack : clWhite,
                  100);
  // Threshold 254 takes every pixel whose blue value is not at its full level.
  return TraceIntoSelection(*Sel, *Mask, 254);
}

TRect MakeSelectionFringe(TSelMaskHost& Host, int Width) {
  TSelectionState* Sel = Host.Sel();
  const TBitmap* Fond = LeFond(Host);
  // An image with an empty background gives no fringe.
  if (!Sel || !Fond || Fond->Empty()) return {};
  TBitmap Mask;
  NewBitmap24(Mask, Fond->Width(), Fond->Height(), clWhite);
  // An inverted selection's band also runs along the image's edge, where its selected outside
  // ends.
  if (Sel->Invert()) FillFrame(Mask.Canvas(), {0, 0, Mask.Width(), Mask.Height()}, clBlack, Width);
  // The outline is drawn smooth, and tracing at 128 keeps the pixels that are at least half dark.
  OutlineSelectionShape(*Sel, Mask, Sel->BmpSelRect(), clBlack, Width, true);
  return TraceIntoSelection(*Sel, Mask, 128);
}
