/*
 * Carries out metafile records on a canvas. TPlayer holds the device-context state S (transform,
 * window and viewport mapping, pen, brush, font, text settings, current position), a stack of
 * saved states and the table of object slots; record handlers change these and call its drawing
 * methods. Each drawing method maps logical points through Pt, charges the area it touches to a
 * work budget through Spend, and then paints; Prepare returns false when there is no canvas, so
 * such a player only follows the state. MakePen, MakeBrush and MakeFont build the objects stored
 * in the slots.
 */
#include "files/MetafilePlayer.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace MetafileDetail {

namespace {

// Anything outside ±1e9, NaN and infinities included (the comparisons fail), becomes 1 << 30, far
// off any target, so Round only ever sees values that fit an int.
int Coord(double V) { return V > -1e9 && V < 1e9 ? Round(V) : 1 << 30; }

TPenStyle PenStyleOf(uint32_t Style) {
  // Only the low four bits choose the style; 0, 6 to 15 and any unknown style draw solid.
  switch (Style & 0xF) {
  case 1:
    return TPenStyle::psDash;
  case 2:
    return TPenStyle::psDot;
  case 3:
    return TPenStyle::psDashDot;
  case 4:
    return TPenStyle::psDashDotDot;
  case 5:
    return TPenStyle::psClear;
  default:
    return TPenStyle::psSolid;
  }
}

} // namespace

TGdiObject MakePen(uint32_t Style, int Width, TColor Color) {
  TGdiObject O;
  O.Kind = TGdiObject::TKind::Pen;
  // A width of zero or less becomes 1.
  O.Pen = {Color, std::max(Width, 1), PenStyleOf(Style), TPenMode::pmCopy};
  return O;
}

TGdiObject MakeBrush(uint32_t Style, TColor Color) {
  TGdiObject O;
  O.Kind = TGdiObject::TKind::Brush;
  // Hatched brushes are drawn in their colour; pattern brushes have their
  // own records.
  O.Brush = {Color, Style == 1 ? TBrushStyle::bsClear : TBrushStyle::bsSolid};
  return O;
}

TGdiObject MakeFont(int Height, int Weight, bool Italic, bool Underline, bool StrikeOut, int Escapement,
                    const QString& Face) {
  TGdiObject O;
  O.Kind = TGdiObject::TKind::Font;
  // A height of 0 becomes -12; the sign of any other height is kept for Text.
  O.Font.Height = Height == 0 ? -12 : Height;
  // A weight of 600 or more is bold.
  O.Font.Style = static_cast<TFontStyles>((Weight >= 600 ? fsBold : 0) | (Italic ? fsItalic : 0) |
                                          (Underline ? fsUnderline : 0) | (StrikeOut ? fsStrikeOut : 0));
  O.Font.Orientation = Escapement;
  if (!Face.isEmpty()) O.Font.Name = Face;
  return O;
}

TPlayer::TPlayer(TCanvas* Canvas, const QString& Name) : FCanvas(Canvas), FName(Name) {
  // The budget is PaintBudgetPerPixel times the target's area plus a fixed 1 << 24; a player
  // without a canvas keeps the default FBudget.
  if (Canvas)
    FBudget = PaintBudgetPerPixel * Canvas->Bitmap()->Width() * int64_t{Canvas->Bitmap()->Height()} + (1 << 24);
}

TPoint TPlayer::Pt(double X, double Y) const {
  // The world transform with a row vector: PX = X*M11 + Y*M21 + Dx.
  const double PX = X * S.M11 + Y * S.M21 + S.Dx, PY = X * S.M12 + Y * S.M22 + S.Dy;
  double Kx, Ky;
  PageScale(Kx, Ky);
  // Then the page mapping (minus the window origin, times the scale, plus the viewport origin),
  // then the frame scale Sx, Sy and the offset Ox, Oy. For example, with map mode 8, window origin
  // 0 and extent 1000, viewport origin 0 and extent 500, Sx 1 and Ox 0, X = 200 lands on 100.
  return {Coord(((PX - S.WinOrgX) * Kx + S.VpOrgX) * Sx + Ox), Coord(((PY - S.WinOrgY) * Ky + S.VpOrgY) * Sy + Oy)};
}

void TPlayer::RestoreDc(int Relative) {
  // A negative value counts back from the newest save, so -1 with 3 saved states gives index 2; a
  // positive one counts from the oldest, starting at 1. Anything out of range is ignored.
  const int64_t Index = Relative < 0 ? static_cast<int64_t>(Saved.size()) + Relative : int64_t{Relative} - 1;
  if (Index < 0 || Index >= static_cast<int64_t>(Saved.size())) return;
  S = Saved[static_cast<size_t>(Index)];
  // The restored state and all newer ones leave the stack.
  Saved.resize(static_cast<size_t>(Index));
}

TGdiObject* TPlayer::Slot(size_t Index) {
  // Indices are capped at 65535 so that no record can make the table huge.
  if (Index >= 65536) throw TBadRecord{};
  if (Index >= Objects.size()) Objects.resize(Index + 1);
  return &Objects[Index];
}

TGdiObject* TPlayer::FreeSlot() {
  // The first empty slot is reused; when none is empty, a new slot is appended.
  for (TGdiObject& O : Objects)
    if (O.Kind == TGdiObject::TKind::None) return &O;
  return Slot(Objects.size());
}

void TPlayer::Select(const TGdiObject& O) {
  if (O.Kind == TGdiObject::TKind::Pen) S.Pen = O.Pen;
  if (O.Kind == TGdiObject::TKind::Brush) S.Brush = O.Brush;
  if (O.Kind == TGdiObject::TKind::Font) S.Font = O.Font;
}

void TPlayer::SelectStock(uint32_t Index) {
  // Stock indices 0 to 4 are solid brushes from white to black, 5 is the clear brush, 6 and 7 are
  // white and black pens, and 8 is the clear pen; any other index changes nothing.
  static const TColor BrushColors[5] = {clWhite, 0xC0C0C0, 0x808080, 0x404040, clBlack};
  if (Index <= 4) S.Brush = {BrushColors[Index], TBrushStyle::bsSolid};
  if (Index == 5) S.Brush.Style = TBrushStyle::bsClear;
  if (Index == 6 || Index == 7) S.Pen = {Index == 6 ? clWhite : clBlack, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  if (Index == 8) S.Pen.Style = TPenStyle::psClear;
}

void TPlayer::LineTo(double X, double Y) {
  if (Prepare()) {
    const TPoint A = Pt(S.CurX, S.CurY), B = Pt(X, Y);
    Spend(A, B);
    FCanvas->MoveTo(A.X, A.Y);
    FCanvas->LineTo(B.X, B.Y);
  }
  // The current position moves even with no canvas, so later records that start from it begin at
  // the right place.
  MoveTo(X, Y);
}

void TPlayer::Poly(const std::vector<double>& XY, bool Closed, bool Bezier) {
  // Fewer than two points (four values) draw nothing.
  if (!Prepare() || XY.size() < 4) return;
  std::vector<TPoint> P;
  P.reserve(XY.size() / 2);
  for (size_t I = 0; I + 1 < XY.size(); I += 2) P.push_back(Pt(XY[I], XY[I + 1]));
  const auto [MinX, MaxX] = std::minmax_element(P.begin(), P.end(), [](TPoint A, TPoint B) { return A.X < B.X; });
  const auto [MinY, MaxY] = std::minmax_element(P.begin(), P.end(), [](TPoint A, TPoint B) { return A.Y < B.Y; });
  // The charge is the bounding box of the mapped points.
  Spend({MinX->X, MinY->Y}, {MaxX->X, MaxY->Y});
  if (Bezier)
    FCanvas->PolyBezier(P);
  else if (Closed)
    FCanvas->Polygon(P);
  else
    FCanvas->Polyline(P);
}

void TPlayer::Shape(TShape Kind, double L, double T, double R, double B, double CornerW, double CornerH) {
  if (!Prepare()) return;
  // A rotated or sheared transform is drawn as a polygon outline, since the canvas shapes are
  // upright.
  if (S.M12 != 0 || S.M21 != 0) {
    // Turned by the world transform: the outline as a polygon.
    std::vector<double> XY;
    if (Kind == TShape::Ellipse) {
      // The ellipse becomes 64 points evenly spaced in angle.
      for (int I = 0; I < 64; ++I) {
        const double A = I * (2 * M_PI / 64);
        XY.push_back((L + R) / 2 + (R - L) / 2 * std::cos(A));
        XY.push_back((T + B) / 2 + (B - T) / 2 * std::sin(A));
      }
    } else {
      XY = {L, T, R, T, R, B, L, B};
    }
    Poly(XY, true, false);
    return;
  }
  TPoint A = Pt(L, T), Z = Pt(R, B);
  // The corner size is found by mapping the top-left corner moved by the corner size and taking
  // its distance from the mapped top-left.
  const TPoint C = Pt(L + CornerW, T + CornerH);
  // Mirrored mappings would give reversed corners; the swaps put them back in order.
  if (A.X > Z.X) std::swap(A.X, Z.X);
  if (A.Y > Z.Y) std::swap(A.Y, Z.Y);
  Spend(A, Z);
  if (Kind == TShape::Rectangle) FCanvas->Rectangle(A.X, A.Y, Z.X, Z.Y);
  if (Kind == TShape::Ellipse) FCanvas->Ellipse(A.X, A.Y, Z.X, Z.Y);
  if (Kind == TShape::RoundRect)
    FCanvas->RoundRect(A.X, A.Y, Z.X, Z.Y, std::abs(C.X - Pt(L, T).X), std::abs(C.Y - Pt(L, T).Y));
}

void TPlayer::PatBlt(double X, double Y, double W, double H, uint32_t Rop) {
  if (!Drawing()) return;
  std::optional<TColor> Fill;
  if (Rop == 0x00F00021 && S.Brush.Style == TBrushStyle::bsSolid) Fill = S.Brush.Color; // pattern copy
  if (Rop == 0x00000042) Fill = clBlack;                                                // blackness
  if (Rop == 0x00FF0062) Fill = clWhite;                                                // whiteness
  // Any other raster operation draws nothing.
  if (!Fill) return;
  TPoint A = Pt(X, Y), Z = Pt(X + W, Y + H);
  if (A.X > Z.X) std::swap(A.X, Z.X);
  if (A.Y > Z.Y) std::swap(A.Y, Z.Y);
  Spend(A, Z);
  FCanvas->Brush = {*Fill, TBrushStyle::bsSolid};
  FCanvas->FillRect({A.X, A.Y, Z.X, Z.Y});
}

void TPlayer::DrawBitmap(const TBitmap& Bitmap, const TRect& Source, double X, double Y, double W, double H) {
  if (!Drawing() || Bitmap.Empty()) return;
  const TPoint A = Pt(X, Y), Z = Pt(X + W, Y + H);
  Spend(A, Z);
  TBitmap& Target = *FCanvas->Bitmap();
  // Nearest-neighbour stretch, cut to the target's bounds.
  StretchNearest(Bitmap, Source, Target, TRect{A.X, A.Y, Z.X, Z.Y}, TRect{0, 0, Target.Width(), Target.Height()});
  Target.Changed();
}

void TPlayer::Text(double X, double Y, const QString& Text) {
  if (!Drawing() || Text.isEmpty()) return;
  const TPoint P = Pt(X, Y);
  TFont Font = S.Font;
  Font.Color = S.TextColor;
  // The font height follows the mapping's scale and is kept between 1 and 2048 pixels.
  Font.Height = std::clamp(static_cast<int>(std::lround(std::abs(Font.Height) * LinearScale())), 1, 2048);
  if (S.Font.Height < 0) Font.Height = -Font.Height;
  FCanvas->Font = Font;
  FCanvas->Brush.Style = TBrushStyle::bsClear;
  int TX = P.X, TY = P.Y;
  // Bits 2 and 4 give the horizontal alignment (6 centred, 2 right, otherwise left); bits 8 and 16
  // the vertical one (8 bottom, 24 baseline, otherwise top).
  const uint32_t Horizontal = S.TextAlign & 6, Vertical = S.TextAlign & 24;
  const int Width = FCanvas->TextWidth(Text);
  if (Horizontal == 6) TX -= Width / 2; // centred
  if (Horizontal == 2) TX -= Width;     // right
  if (Vertical == 8) TY -= FCanvas->TextHeight(Text);
  if (Vertical == 24) TY -= FCanvas->TextHeight(Text) * 4 / 5; // baseline, about the ascent
  Spend({TX, TY}, {TX + Width, TY + FCanvas->TextHeight(Text)});
  FCanvas->TextOut(TX, TY, Text);
}

// Modes 2 to 6 are fixed metric units, in millimetres per unit; for example, mode 3 at 3.78 pixels
// per millimetre gives Kx = 0.0378. Modes 7 and 8 use the extents, and any other mode is one to
// one.
void TPlayer::PageScale(double& Kx, double& Ky) const {
  const auto Metric = [&](double Mm) {
    Kx = Mm * PxPerMmX;
    Ky = -Mm * PxPerMmY; // y grows upwards
  };
  switch (S.MapMode) {
  case 2:
    return Metric(0.1);
  case 3:
    return Metric(0.01);
  case 4:
    return Metric(0.254);
  case 5:
    return Metric(0.0254);
  case 6:
    return Metric(25.4 / 1440);
  case 7:
  case 8: {
    // A zero window extent gives a scale of 0, collapsing the drawing instead of dividing by zero.
    Kx = S.WinExtX != 0 ? S.VpExtX / S.WinExtX : 0;
    Ky = S.WinExtY != 0 ? S.VpExtY / S.WinExtY : 0;
    if (S.MapMode == 7) { // isotropic: the same scale both ways
      // For example, Kx 2 and Ky -0.5 both become 0.5 in size, giving 0.5 and -0.5.
      const double K = std::min(std::abs(Kx), std::abs(Ky));
      Kx = std::copysign(K, Kx);
      Ky = std::copysign(K, Ky);
    }
    return;
  }
  default:
    Kx = Ky = 1;
  }
}

// How much one logical unit grows on the target (the root of the area
// scale of the whole mapping).
double TPlayer::LinearScale() const {
  // Points 1000 units apart keep Coord's rounding small. At a scale of 2 both ways the spans are
  // 2000 and 2000, A = 4e6, its root is 2000, and 2000 / 1000 = 2.
  const TPoint O = Pt(0, 0), X = Pt(1000, 0), Y = Pt(0, 1000);
  const double A = double(X.X - O.X) * double(Y.Y - O.Y) - double(X.Y - O.Y) * double(Y.X - O.X);
  return std::sqrt(std::abs(A)) / 1000;
}

// Counts the painting of the box between the two corners (either order),
// widened by the pen and cut to the target, and of the record itself.
void TPlayer::Spend(TPoint A, TPoint B) {
  const TBitmap& Target = *FCanvas->Bitmap();
  const int64_t Pad = FCanvas->Pen.Width;
  const int64_t L = std::max<int64_t>(std::min(A.X, B.X) - Pad, 0), T = std::max<int64_t>(std::min(A.Y, B.Y) - Pad, 0);
  const int64_t R = std::min<int64_t>(std::max(A.X, B.X) + Pad, Target.Width());
  const int64_t Bottom = std::min<int64_t>(std::max(A.Y, B.Y) + Pad, Target.Height());
  // Each call costs 64 even when its box is off the target, so many empty records still spend the
  // budget.
  FWork += 64 + (R > L && Bottom > T ? (R - L) * (Bottom - T) : 0);
  if (FWork > FBudget) throw TBudgetSpent{};
}

// Gives the canvas the state's pen and brush; false when only checking.
bool TPlayer::Prepare() {
  if (!FCanvas) return false;
  FCanvas->Pen = S.Pen;
  // The pen width follows the mapping's scale and is kept between 1 and MaxPenWidth.
  FCanvas->Pen.Width = std::clamp(static_cast<int>(std::lround(S.Pen.Width * LinearScale())), 1, MaxPenWidth);
  FCanvas->Brush = S.Brush;
  return true;
}

} // namespace MetafileDetail
