#include "platform/Canvas.h"

#include "platform/Bitmap.h"
#include "platform/CanvasLimits.h"
#include "platform/MulDiv.h"
#include "platform/PixelFill.h"
#include "platform/QtColor.h"
#include "platform/Rounding.h"
#include "platform/ScratchArena.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory_resource>
#include <type_traits>
#include <vector>

namespace {

// Pens wider than this draw as this wide, so a nib stays a small table.
constexpr int MaxPenWidth = 2048;

// ---- Device values and raster operations ----------------------------------

// The value a colour takes in the bitmap: the bytes B, G, R, 0 for direct
// colour, the nearest palette index for the indexed formats.
uint32_t DeviceValue(const TBitmap& B, TColor Color) {
  if (IsIndexedFormat(B.PixelFormat())) return static_cast<uint32_t>(B.PaletteIndexOf(Color));
  const TColor C = ColorToRGB(Color);
  return GetBValue(C) | (uint32_t(GetGValue(C)) << 8) | (uint32_t(GetRValue(C)) << 16);
}

struct TOpCopy {
  uint8_t operator()(uint8_t, uint8_t S) const { return S; }
};
struct TOpXor {
  uint8_t operator()(uint8_t D, uint8_t S) const { return static_cast<uint8_t>(D ^ S); }
};
struct TOpNot {
  uint8_t operator()(uint8_t D, uint8_t) const { return static_cast<uint8_t>(~D); }
};

template <int Bpp, class Op> void SpanDirect(uint8_t* Row, int X0, int X1, uint32_t Value, Op O) {
  const uint8_t S[4] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16), 0};
  if constexpr (std::is_same_v<Op, TOpCopy>)
    FillPixels(Row, X0, X1, Bpp, S);
  else
    for (uint8_t *P = Row + ptrdiff_t(X0) * Bpp, *E = Row + ptrdiff_t(X1) * Bpp; P < E; P += Bpp)
      for (int C = 0; C < Bpp; ++C) P[C] = O(P[C], S[C]);
}

template <class Op> void SpanIndexed(uint8_t* Row, int X0, int X1, uint32_t Value, TPixelFormat F, Op O) {
  const int Mask = F == pf1bit ? 1 : F == pf4bit ? 15 : 255;
  for (int X = X0; X < X1; ++X)
    SetPixelIndex(Row, X, F, O(static_cast<uint8_t>(PixelIndex(Row, X, F)), static_cast<uint8_t>(Value)) & Mask);
}

template <class Op> void SpanOp(TBitmap& B, int Y, int X0, int X1, uint32_t Value, Op O) {
  uint8_t* Row = B.ScanLine(Y);
  switch (B.PixelFormat()) {
  case pf24bit:
    SpanDirect<3>(Row, X0, X1, Value, O);
    break;
  case pf32bit:
    SpanDirect<4>(Row, X0, X1, Value, O);
    break;
  default:
    SpanIndexed(Row, X0, X1, Value, B.PixelFormat(), O);
  }
}

// Pixels X0..X1-1 of row Y, already clipped.
void ApplySpan(TBitmap& B, int Y, int X0, int X1, uint32_t Value, TPenMode Mode) {
  switch (Mode) {
  case TPenMode::pmXor:
    SpanOp(B, Y, X0, X1, Value, TOpXor{});
    break;
  case TPenMode::pmNot:
    SpanOp(B, Y, X0, X1, Value, TOpNot{});
    break;
  default:
    SpanOp(B, Y, X0, X1, Value, TOpCopy{});
  }
}

// ---- Span sets --------------------------------------------------------------
// A shape is a list of row runs [X0, X1); normalised lists are sorted by row
// then column, with no two runs of a row touching. The lists of one drawing
// call live on its scratch arena, and those made from a list take its
// arena.

struct TSpan {
  int Y;
  int X0;
  int X1;
};
using TSpans = std::pmr::vector<TSpan>;

void NormalizeSpans(TSpans& S) {
  std::sort(S.begin(), S.end(), [](const TSpan& A, const TSpan& B) { return A.Y != B.Y ? A.Y < B.Y : A.X0 < B.X0; });
  size_t Out = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    const TSpan Sp = S[I];
    if (Sp.X1 <= Sp.X0) continue;
    if (Out > 0 && S[Out - 1].Y == Sp.Y && Sp.X0 <= S[Out - 1].X1)
      S[Out - 1].X1 = std::max(S[Out - 1].X1, Sp.X1);
    else
      S[Out++] = Sp;
  }
  S.resize(Out);
}

// A minus B, both normalised; the result is normalised.
TSpans SubtractSpans(const TSpans& A, const TSpans& B) {
  TSpans R(A.get_allocator());
  // Each span of B cuts one of A in two at most.
  R.reserve(A.size() + B.size());
  size_t J = 0;
  for (const TSpan& S : A) {
    while (J < B.size() && (B[J].Y < S.Y || (B[J].Y == S.Y && B[J].X1 <= S.X0))) ++J;
    int X = S.X0;
    for (size_t K = J; K < B.size() && B[K].Y == S.Y && B[K].X0 < S.X1; ++K) {
      if (B[K].X0 > X) R.push_back({S.Y, X, B[K].X0});
      X = std::max(X, B[K].X1);
    }
    if (X < S.X1) R.push_back({S.Y, X, S.X1});
  }
  return R;
}

// One row of a round nib: the first and last column offsets, inclusive.
struct TNibRow {
  int DY;
  int Left;
  int Right;
};

// A disc of diameter W over a W x W block whose top-left cell is moved up
// and left by (W - 1) div 2: the cells whose centres lie within W / 2 of the
// block's centre. Every row keeps at least its middle cells.
std::pmr::vector<TNibRow> RoundNib(int W, std::pmr::memory_resource* Room) {
  const int Lo = -((W - 1) / 2), Hi = Lo + W - 1, C2 = Lo + Hi; // C2: twice the centre
  std::pmr::vector<TNibRow> Nib(Room);
  Nib.reserve(size_t(W));
  for (int DY = Lo; DY <= Hi; ++DY) {
    const int64_t EY = int64_t(2 * DY - C2) * (2 * DY - C2);
    int Left = Lo;
    while (int64_t(2 * Left - C2) * (2 * Left - C2) + EY > int64_t(W) * W) ++Left;
    Nib.push_back({DY, Left, C2 - Left});
  }
  return Nib;
}

// The spans covered by a nib of diameter Width (2 or more) stamped on every
// pixel of S, limited to the rows of Window.
TSpans DilateSpans(const TSpans& S, int Width, const TRect& Window) {
  const std::pmr::vector<TNibRow> Nib = RoundNib(Width, S.get_allocator().resource());
  TSpans R(S.get_allocator());
  R.reserve(S.size() * Nib.size());
  for (const TSpan& Sp : S)
    for (const TNibRow& N : Nib) {
      const int Y = Sp.Y + N.DY;
      if (Y >= Window.Top && Y < Window.Bottom) R.push_back({Y, Sp.X0 + N.Left, Sp.X1 + N.Right});
    }
  NormalizeSpans(R);
  return R;
}

void ApplySpans(TBitmap& B, const TRect& Clip, const TSpans& S, uint32_t Value, TPenMode Mode) {
  for (const TSpan& Sp : S) {
    if (Sp.Y < Clip.Top || Sp.Y >= Clip.Bottom) continue;
    const int X0 = std::max(Sp.X0, Clip.Left), X1 = std::min(Sp.X1, Clip.Right);
    if (X0 < X1) ApplySpan(B, Sp.Y, X0, X1, Value, Mode);
  }
}

// The brush's part of pixels X0..X1-1 of row Y, already clipped: the whole
// run for a solid brush, the hatch's pixels for a hatch.
void ApplyBrushRow(TBitmap& B, int Y, int X0, int X1, uint32_t Value, TPenMode Mode, TBrushStyle Style) {
  if (Style == TBrushStyle::bsSolid) {
    ApplySpan(B, Y, X0, X1, Value, Mode);
    return;
  }
  for (int X = X0; X < X1; ++X)
    if (BrushPaints(Style, X, Y)) ApplySpan(B, Y, X, X + 1, Value, Mode);
}

// The brush's part of S.
void ApplyBrushSpans(TBitmap& B, const TRect& Clip, const TSpans& S, uint32_t Value, TPenMode Mode, TBrushStyle Style) {
  for (const TSpan& Sp : S) {
    if (Sp.Y < Clip.Top || Sp.Y >= Clip.Bottom) continue;
    const int X0 = std::max(Sp.X0, Clip.Left), X1 = std::min(Sp.X1, Clip.Right);
    if (X0 < X1) ApplyBrushRow(B, Sp.Y, X0, X1, Value, Mode, Style);
  }
}

// ---- Paths --------------------------------------------------------------------

// The pixels of the one-pixel segment A -> B (end left out) that fall inside
// Window, added to S as single-pixel spans. Only the steps whose position on
// the longer axis lies inside Window are walked.
void AddSegment(TSpans& S, TPoint A, TPoint B, const TRect& Window) {
  const int64_t DX = int64_t(B.X) - A.X, DY = int64_t(B.Y) - A.Y;
  const bool XMajor = std::llabs(DX) >= std::llabs(DY);
  const int64_t Length = XMajor ? std::llabs(DX) : std::llabs(DY);
  const int64_t Start = XMajor ? A.X : A.Y;
  const int64_t Lo = XMajor ? Window.Left : Window.Top, Hi = XMajor ? Window.Right : Window.Bottom;
  const bool Forward = (XMajor ? DX : DY) >= 0;
  // Steps I with Start +/- I in [Lo, Hi).
  const int64_t From = std::max<int64_t>(0, Forward ? Lo - Start : Start - Hi + 1);
  const int64_t To = std::min<int64_t>(Length, Forward ? Hi - Start : Start - Lo + 1);
  CanvasDetail::WalkLine(A.X, A.Y, B.X, B.Y, From, To, [&](int X, int Y) {
    if (PtInRect(Window, {X, Y})) S.push_back({Y, X, X + 1});
  });
}

// The one-pixel path through Points (closed back to the first when Closed),
// each segment's end left out; with WithEnd the last point of an open path
// is added (wide pens cap both ends).
TSpans PathSpans(std::span<const TPoint> Points, bool Closed, bool WithEnd, const TRect& Window,
                 std::pmr::memory_resource* Room) {
  TSpans S(Room);
  const size_t N = Points.size();
  for (size_t I = 0; I + 1 < N; ++I) AddSegment(S, Points[I], Points[I + 1], Window);
  if (Closed && N > 1) AddSegment(S, Points[N - 1], Points[0], Window);
  if (WithEnd && !Closed && N > 0 && PtInRect(Window, Points[N - 1]))
    S.push_back({Points[N - 1].Y, Points[N - 1].X, Points[N - 1].X + 1});
  NormalizeSpans(S);
  return S;
}

int64_t CeilDiv(int64_t Num, int64_t Den) { // Den > 0
  return Num >= 0 ? (Num + Den - 1) / Den : -((-Num) / Den);
}

// Alternate-rule fill of the closed polygon, rows of Window only: pixel
// (x, y) is inside when the point (x, y) is, left and top edges counting in.
TSpans PolygonFillSpans(std::span<const TPoint> Points, const TRect& Window, std::pmr::memory_resource* Room) {
  struct TEdge {
    TPoint A; // upper end
    TPoint B; // lower end (B.Y > A.Y)
  };
  std::pmr::vector<TEdge> Edges(Room);
  const size_t N = Points.size();
  Edges.reserve(N);
  for (size_t I = 0; I < N; ++I) {
    TPoint A = Points[I], B = Points[(I + 1) % N];
    if (A.Y == B.Y) continue;
    if (A.Y > B.Y) std::swap(A, B);
    if (B.Y <= Window.Top || A.Y >= Window.Bottom) continue;
    Edges.push_back({A, B});
  }
  TSpans S(Room);
  if (Edges.empty()) return S;
  std::sort(Edges.begin(), Edges.end(), [](const TEdge& E, const TEdge& F) { return E.A.Y < F.A.Y; });
  int Top = Window.Bottom, Bottom = Window.Top;
  for (const TEdge& E : Edges) Top = std::min(Top, E.A.Y), Bottom = std::max(Bottom, E.B.Y);
  Top = std::max(Top, Window.Top);
  Bottom = std::min(Bottom, Window.Bottom);
  std::pmr::vector<const TEdge*> Active(Room);
  std::pmr::vector<int64_t> Cross(Room);
  Active.reserve(Edges.size());
  Cross.reserve(Edges.size());
  size_t Next = 0;
  for (int Y = Top; Y < Bottom; ++Y) {
    while (Next < Edges.size() && Edges[Next].A.Y <= Y) Active.push_back(&Edges[Next++]);
    std::erase_if(Active, [Y](const TEdge* E) { return E->B.Y <= Y; });
    Cross.clear();
    for (const TEdge* E : Active)
      Cross.push_back(E->A.X + CeilDiv(int64_t(Y - E->A.Y) * (E->B.X - E->A.X), E->B.Y - E->A.Y));
    std::sort(Cross.begin(), Cross.end());
    for (size_t I = 0; I + 1 < Cross.size(); I += 2) {
      const int64_t X0 = std::max<int64_t>(Cross[I], Window.Left), X1 = std::min<int64_t>(Cross[I + 1], Window.Right);
      if (X0 < X1) S.push_back({Y, int(X0), int(X1)});
    }
  }
  NormalizeSpans(S);
  return S;
}

// Columns cut from each end of row K (counted from the nearer of the top and
// bottom edges) of a rectangle whose corners are quarters of a CW x CH
// ellipse. A pixel is kept when its centre lies inside the ellipse inscribed
// in the CW x CH block of pixel edges; every row keeps its middle pixel(s)
// and the middle row(s) stay whole, so the shape touches all four sides.
int64_t CornerInset(int64_t K, int64_t CW, int64_t CH) {
  if (CW <= 1 || 2 * K + 1 >= CH - 1) return 0;
  const int64_t DY = 2 * K + 1 - CH; // twice the row centre's offset from the ellipse's centre
  const __int128 Limit = __int128(CW * CW) * (CH * CH - DY * DY);
  const auto Inside = [&](int64_t I) {
    const int64_t DX = 2 * I + 1 - CW;
    return __int128(DX * DX) * (CH * CH) <= Limit;
  };
  const int64_t Cap = (CW - 1) / 2;
  const double Half = double(CW) * std::sqrt(double(CH * CH - DY * DY)) / double(CH);
  int64_t I = std::clamp<int64_t>(static_cast<int64_t>(std::ceil((double(CW) - 1 - Half) / 2)), 0, Cap);
  while (I > 0 && Inside(I - 1)) --I;
  while (I < Cap && !Inside(I)) ++I;
  return I;
}

// The rows of Window of the rounded rectangle R (normalised, not empty): the
// interior and the one-pixel outline (the pixels with a side neighbour
// outside the shape). Without outline everything is interior.
void RoundShapeSpans(const TRect& R, int CW, int CH, bool WithOutline, const TRect& Window, TSpans& Interior,
                     TSpans& Outline) {
  CW = std::clamp(CW, 0, R.Width());
  CH = std::clamp(CH, 0, R.Height());
  const auto Row = [&](int Y, int& A, int& B) {
    if (Y < R.Top || Y >= R.Bottom) {
      A = 0, B = 0;
      return;
    }
    const int64_t Inset = CornerInset(std::min(Y - R.Top, R.Bottom - 1 - Y), CW, CH);
    A = R.Left + int(Inset), B = R.Right - int(Inset);
  };
  const int Top = std::max(R.Top, Window.Top), Bottom = std::min(R.Bottom, Window.Bottom);
  // Room for every row at once: a repaint draws such shapes, and a list
  // grown row by row asked for a block at each doubling.
  const size_t Rows = size_t(std::max(0, Bottom - Top));
  Interior.reserve(Rows);
  if (WithOutline) Outline.reserve(2 * Rows);
  for (int Y = Top; Y < Bottom; ++Y) {
    int A, B;
    Row(Y, A, B);
    if (!WithOutline) {
      Interior.push_back({Y, A, B});
      continue;
    }
    int PA, PB, NA, NB;
    Row(Y - 1, PA, PB);
    Row(Y + 1, NA, NB);
    const int IA = std::max({A + 1, PA, NA}), IB = std::min({B - 1, PB, NB});
    if (PA < PB && NA < NB && IA < IB) {
      Outline.push_back({Y, A, IA});
      Outline.push_back({Y, IB, B});
      Interior.push_back({Y, IA, IB});
    } else {
      Outline.push_back({Y, A, B});
    }
  }
  NormalizeSpans(Interior);
  NormalizeSpans(Outline);
}

// Cubic Bezier segments flattened into a polyline: each segment in steps of
// about two pixels of its control polygon, the points rounded.
std::pmr::vector<TPoint> FlattenBezier(std::span<const TPoint> P, std::pmr::memory_resource* Room) {
  std::pmr::vector<TPoint> Out(Room);
  if (P.empty()) return Out;
  Out.push_back(P[0]);
  for (size_t I = 0; I + 3 < P.size(); I += 3) {
    const double X[4] = {double(P[I].X), double(P[I + 1].X), double(P[I + 2].X), double(P[I + 3].X)};
    const double Y[4] = {double(P[I].Y), double(P[I + 1].Y), double(P[I + 2].Y), double(P[I + 3].Y)};
    double Length = 0;
    for (int K = 0; K < 3; ++K) Length += std::hypot(X[K + 1] - X[K], Y[K + 1] - Y[K]);
    const int Steps = std::clamp(Ceil(Length / 2), 1, 4096);
    for (int K = 1; K <= Steps; ++K) {
      const double T = double(K) / Steps, U = 1 - T;
      const double A = U * U * U, B = 3 * U * U * T, C = 3 * U * T * T, D = T * T * T;
      const TPoint Q{Round(A * X[0] + B * X[1] + C * X[2] + D * X[3]),
                     Round(A * Y[0] + B * Y[1] + C * Y[2] + D * Y[3])};
      if (!(Q == Out.back())) Out.push_back(Q);
    }
  }
  return Out;
}

// ---- Text ---------------------------------------------------------------------

QFont ToQFont(const TFont& F) {
  QFont Q(F.Name);
  Q.setBold(F.Style & fsBold);
  Q.setItalic(F.Style & fsItalic);
  Q.setUnderline(F.Style & fsUnderline);
  Q.setStrikeOut(F.Style & fsStrikeOut);
  Q.setStyleStrategy(F.Quality == TFontQuality::fqNonAntialiased ? QFont::NoAntialias : QFont::PreferAntialias);
  if (F.Height < 0) {
    Q.setPixelSize(std::clamp(-F.Height, 1, 4096));
  } else {
    // A cell height: scale the character height until the cell fits it.
    const int Cell = std::clamp(F.Height == 0 ? 16 : F.Height, 1, 4096);
    Q.setPixelSize(Cell);
    const int Measured = QFontMetrics(Q).height();
    if (Measured > 0) Q.setPixelSize(std::max(1, int(int64_t(Cell) * Cell / Measured)));
  }
  return Q;
}

} // namespace

// ---- TFont ------------------------------------------------------------------------

int TFont::Size() const { return -MulDiv(Height, 72, 96); }
void TFont::SetSize(int Points) { Height = -MulDiv(Points, 96, 72); }

// ---- Clipping -----------------------------------------------------------------

TRect TCanvas::ClipRect() const {
  if (!FBitmap || FBitmap->Empty()) return {};
  const TRect All = BitmapBounds(*FBitmap);
  return FClipped ? IntersectRect(FClip, All) : All;
}

void TCanvas::SetClipRect(const TRect& R) {
  FClipped = true;
  FClip = FBitmap ? IntersectRect(R, BitmapBounds(*FBitmap)) : TRect{};
}

void TCanvas::IntersectClipRect(const TRect& R) { SetClipRect(IntersectRect(ClipRect(), R)); }

void TCanvas::ResetClip() {
  FClipped = false;
  FClip = {};
}

// ---- Shapes ---------------------------------------------------------------------

namespace {

// Draws a shape given as brush spans and a one-pixel pen path: the pen path
// widened by the nib, then the brush where the pen is not, each pixel once.
void PaintShape(TCanvas& C, const TSpans& Fill, const TSpans& Path, bool HasFill, bool HasPen, int PenWidth,
                const TRect& Window) {
  TBitmap& B = *C.Bitmap();
  const TRect Clip = C.ClipRect();
  const TSpans Wide = HasPen && PenWidth > 1 ? DilateSpans(Path, PenWidth, Window) : TSpans(Path.get_allocator());
  const TSpans& Pen = HasPen && PenWidth <= 1 ? Path : Wide;
  if (HasPen) ApplySpans(B, Clip, Pen, DeviceValue(B, C.Pen.Color), C.Pen.Mode);
  if (HasFill) {
    const TSpans Cut = Pen.empty() ? TSpans(Fill.get_allocator()) : SubtractSpans(Fill, Pen);
    ApplyBrushSpans(B, Clip, Pen.empty() ? Fill : Cut, DeviceValue(B, C.Brush.Color), C.Pen.Mode, C.Brush.Style);
  }
  B.Changed();
}

int PenWidthOf(const TPen& P) { return std::clamp(P.Width, 1, MaxPenWidth); }

// The rows and columns a shape may touch within the clip: the clip grown by
// the pen's reach and one more row for the outline's neighbours.
TRect ShapeWindow(const TRect& Clip, int PenWidth) {
  const int M = PenWidth / 2 + 2;
  return {Clip.Left - M, Clip.Top - M, Clip.Right + M, Clip.Bottom + M};
}

} // namespace

bool BrushPaints(TBrushStyle Style, int X, int Y) {
  // Lines on an 8 x 8 grid from the origin; "forward" diagonals run from
  // top-left to bottom-right, "backward" ones from bottom-left to top-right.
  const auto OnGrid = [](int V) { return (V & 7) == 0; };
  switch (Style) {
  case TBrushStyle::bsSolid:
    return true;
  case TBrushStyle::bsHorizontal:
    return OnGrid(Y);
  case TBrushStyle::bsVertical:
    return OnGrid(X);
  case TBrushStyle::bsFDiagonal:
    return OnGrid(X - Y);
  case TBrushStyle::bsBDiagonal:
    return OnGrid(X + Y);
  case TBrushStyle::bsCross:
    return OnGrid(X) || OnGrid(Y);
  case TBrushStyle::bsDiagCross:
    return OnGrid(X - Y) || OnGrid(X + Y);
  default:
    return false;
  }
}

void TCanvas::MoveTo(int X, int Y) { PenPos = {X, Y}; }

void TCanvas::LineTo(int X, int Y) {
  const TPoint Line[2] = {PenPos, {X, Y}};
  PenPos = {X, Y};
  Polyline(Line);
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  const TRect Clip = ClipRect();
  if (Clip.IsEmpty() || Pen.Style == TPenStyle::psClear || Points.size() < 2) return;
  for (const TPoint& P : Points)
    if (!InLimits(P.X) || !InLimits(P.Y)) return;
  const int W = PenWidthOf(Pen);
  if (W == 1 && Points.size() == 2 && (Points[0].X == Points[1].X || Points[0].Y == Points[1].Y)) {
    // A level or upright one-pixel line (the panels' frames and rules),
    // drawn with no list of spans: the same pixels, its end left out.
    const TPoint A = Points[0], B = Points[1];
    const bool Level = A.Y == B.Y;
    const int From = Level ? A.X : A.Y, To = Level ? B.X : B.Y;
    const int Lo = std::max(To > From ? From : To + 1, Level ? Clip.Left : Clip.Top);
    const int Hi = std::min(To > From ? To : From + 1, Level ? Clip.Right : Clip.Bottom);
    const uint32_t Value = DeviceValue(*FBitmap, Pen.Color);
    if (From != To && Level && A.Y >= Clip.Top && A.Y < Clip.Bottom && Lo < Hi)
      ApplySpan(*FBitmap, A.Y, Lo, Hi, Value, Pen.Mode);
    if (From != To && !Level && A.X >= Clip.Left && A.X < Clip.Right)
      for (int Y = Lo; Y < Hi; ++Y) ApplySpan(*FBitmap, Y, A.X, A.X + 1, Value, Pen.Mode);
    FBitmap->Changed();
    return;
  }
  const TRect Window = ShapeWindow(Clip, W);
  TScratchArena<> Arena;
  PaintShape(*this, TSpans(Arena.Resource()), PathSpans(Points, false, W > 1, Window, Arena.Resource()), false, true, W,
             Window);
}

void TCanvas::PolyBezier(std::span<const TPoint> Points) {
  TScratchArena<> Arena;
  Polyline(FlattenBezier(Points, Arena.Resource()));
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  const TRect Clip = ClipRect();
  if (Clip.IsEmpty() || Points.size() < 2) return;
  for (const TPoint& P : Points)
    if (!InLimits(P.X) || !InLimits(P.Y)) return;
  const bool HasPen = Pen.Style != TPenStyle::psClear, HasFill = Brush.Style != TBrushStyle::bsClear;
  if (!HasPen && !HasFill) return;
  const int W = PenWidthOf(Pen);
  const TRect Window = ShapeWindow(Clip, W);
  TScratchArena<> Arena;
  std::pmr::memory_resource* Room = Arena.Resource();
  PaintShape(*this, HasFill ? PolygonFillSpans(Points, Window, Room) : TSpans(Room),
             HasPen ? PathSpans(Points, true, false, Window, Room) : TSpans(Room), HasFill, HasPen, W, Window);
}

namespace {

// Rectangle, Ellipse and RoundRect: the shape inside the normalised
// rectangle, one pixel smaller to the right and at the bottom without a pen.
void PaintRoundShape(TCanvas& C, int X1, int Y1, int X2, int Y2, bool WholeCorners, int CW, int CH) {
  const TRect Clip = C.ClipRect();
  TRect R{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
  if (Clip.IsEmpty() || !InLimits(R)) return;
  const bool HasPen = C.Pen.Style != TPenStyle::psClear, HasFill = C.Brush.Style != TBrushStyle::bsClear;
  if (!HasPen) --R.Right, --R.Bottom;
  if (R.IsEmpty() || (!HasPen && !HasFill)) return;
  if (WholeCorners) CW = R.Width(), CH = R.Height();
  const int W = PenWidthOf(C.Pen);
  const TRect Window = ShapeWindow(Clip, W);
  TScratchArena<> Arena;
  TSpans Interior(Arena.Resource()), Outline(Arena.Resource());
  RoundShapeSpans(R, CW, CH, HasPen, Window, Interior, Outline);
  PaintShape(C, Interior, Outline, HasFill, HasPen, W, Window);
}

} // namespace

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) { PaintRoundShape(*this, X1, Y1, X2, Y2, false, 0, 0); }

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) { PaintRoundShape(*this, X1, Y1, X2, Y2, true, 0, 0); }

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int CornerW, int CornerH) {
  PaintRoundShape(*this, X1, Y1, X2, Y2, false, CornerW, CornerH);
}

// ---- Brush fills and pixels ---------------------------------------------------------

void TCanvas::FillRect(const TRect& R) {
  const TRect A = IntersectRect(R, ClipRect());
  if (A.IsEmpty() || Brush.Style == TBrushStyle::bsClear) return;
  // Row by row, with no list of rows: repaints fill many rectangles.
  const uint32_t Value = DeviceValue(*FBitmap, Brush.Color);
  for (int Y = A.Top; Y < A.Bottom; ++Y)
    ApplyBrushRow(*FBitmap, Y, A.Left, A.Right, Value, TPenMode::pmCopy, Brush.Style);
  FBitmap->Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  const TRect Clip = ClipRect();
  if (R.IsEmpty() || Clip.IsEmpty() || Brush.Style == TBrushStyle::bsClear) return;
  // Straight onto the rows, with no list of spans (thumbnails and buttons
  // are framed at every repaint): each pixel takes the brush's colour, so
  // a pixel met twice (the corners, a frame one or two pixels across) is
  // the same.
  const uint32_t Value = DeviceValue(*FBitmap, Brush.Color);
  const auto Run = [&](int Y, int X0, int X1) {
    X0 = std::max(X0, Clip.Left), X1 = std::min(X1, Clip.Right);
    if (Y >= Clip.Top && Y < Clip.Bottom && X0 < X1)
      ApplyBrushRow(*FBitmap, Y, X0, X1, Value, TPenMode::pmCopy, Brush.Style);
  };
  Run(R.Top, R.Left, R.Right);
  Run(R.Bottom - 1, R.Left, R.Right);
  for (int Y = std::max(R.Top + 1, Clip.Top); Y < std::min(R.Bottom - 1, Clip.Bottom); ++Y) {
    Run(Y, R.Left, R.Left + 1);
    Run(Y, R.Right - 1, R.Right);
  }
  FBitmap->Changed();
}

TColor TCanvas::Pixels(int X, int Y) const { return PtInRect(ClipRect(), {X, Y}) ? FBitmap->PixelColor(X, Y) : clNone; }

void TCanvas::SetPixels(int X, int Y, TColor Color) {
  if (!PtInRect(ClipRect(), {X, Y})) return;
  ApplySpan(*FBitmap, Y, X, X + 1, DeviceValue(*FBitmap, Color), TPenMode::pmCopy);
  FBitmap->Changed();
}

// ---- Blits ----------------------------------------------------------------------------

void TCanvas::Draw(int X, int Y, const TBitmap& Graphic) {
  StretchDraw(Bounds(X, Y, Graphic.Width(), Graphic.Height()), Graphic);
}

void TCanvas::StretchDraw(const TRect& R, const TBitmap& Graphic) {
  if (!FBitmap || Graphic.Empty()) return;
  const TRect Whole = BitmapBounds(Graphic), Clip = ClipRect();
  if (Graphic.Transparent)
    StretchTransparent(Graphic, Whole, *FBitmap, R, Clip, Graphic.TransparentColor());
  else if (StretchBltMode == TStretchBltMode::sbmHalftone)
    StretchHalftone(Graphic, Whole, *FBitmap, R, Clip);
  else
    StretchNearest(Graphic, Whole, *FBitmap, R, Clip);
  FBitmap->Changed();
}

void TCanvas::CopyRect(const TRect& Dest, const TCanvas& Canvas, const TRect& Source) {
  if (!FBitmap || !Canvas.Bitmap()) return;
  if (StretchBltMode == TStretchBltMode::sbmHalftone)
    StretchHalftone(*Canvas.Bitmap(), Source, *FBitmap, Dest, ClipRect());
  else
    StretchNearest(*Canvas.Bitmap(), Source, *FBitmap, Dest, ClipRect());
  FBitmap->Changed();
}

// ---- Text ------------------------------------------------------------------------------

int TCanvas::TextWidth(const QString& Text) const {
  if (!qGuiApp || Text.isEmpty()) return 0;
  return QFontMetrics(ToQFont(Font)).horizontalAdvance(Text);
}

int TCanvas::TextHeight(const QString&) const {
  if (!qGuiApp) return 0;
  return QFontMetrics(ToQFont(Font)).height();
}

void TCanvas::TextOut(int X, int Y, const QString& Text) {
  const TRect Clip = ClipRect();
  if (!qGuiApp || Clip.IsEmpty() || !InLimits(X) || !InLimits(Y)) {
    PenPos = {X + TextWidth(Text), Y};
    return;
  }
  const QFont QF = ToQFont(Font);
  const QFontMetrics M(QF);
  const int W = Text.isEmpty() ? 0 : M.horizontalAdvance(Text), H = M.height();
  PenPos = {X + W, Y};
  // The text's cell turned about its corner, with a line height of margin
  // for overhanging glyphs.
  QTransform T;
  T.translate(X, Y);
  T.rotate(-Font.Orientation / 10.0);
  const QRect Box = T.mapRect(QRectF(-H, -H, W + 2.0 * H, 3.0 * H)).toAlignedRect();
  const TRect Area = IntersectRect({Box.left(), Box.top(), Box.right() + 1, Box.bottom() + 1}, Clip);
  if (Area.IsEmpty()) return;
  // The area as a copy, painted by Qt, then the changed pixels written back.
  QImage Image(Area.Width(), Area.Height(), QImage::Format_RGB32);
  for (int J = 0; J < Area.Height(); ++J) {
    QRgb* Line = reinterpret_cast<QRgb*>(Image.scanLine(J));
    for (int I = 0; I < Area.Width(); ++I) {
      const TColor C = FBitmap->PixelColor(Area.Left + I, Area.Top + J);
      Line[I] = qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
    }
  }
  const QImage Before = Image.copy();
  {
    QPainter P(&Image);
    P.setWorldTransform(T * QTransform::fromTranslate(-Area.Left, -Area.Top));
    P.setRenderHint(QPainter::TextAntialiasing, Font.Quality != TFontQuality::fqNonAntialiased);
    if (Brush.Style != TBrushStyle::bsClear) P.fillRect(QRectF(0, 0, W, H), ToQColor(Brush.Color));
    P.setFont(QF);
    P.setPen(ToQColor(Font.Color));
    P.drawText(QPointF(0, M.ascent()), Text);
  }
  for (int J = 0; J < Area.Height(); ++J) {
    const QRgb* New = reinterpret_cast<const QRgb*>(Image.constScanLine(J));
    const QRgb* Old = reinterpret_cast<const QRgb*>(Before.constScanLine(J));
    for (int I = 0; I < Area.Width(); ++I)
      if (New[I] != Old[I])
        ApplySpan(*FBitmap, Area.Top + J, Area.Left + I, Area.Left + I + 1,
                  DeviceValue(*FBitmap, RGB(qRed(New[I]), qGreen(New[I]), qBlue(New[I]))), TPenMode::pmCopy);
  }
  FBitmap->Changed();
}
