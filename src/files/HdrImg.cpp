#include "files/HdrImg.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {
int NonNegative(int Value) { return std::max(Value, 0); }
} // namespace

THdrImage::THdrImage(int W, int H) : FWidth(NonNegative(W)), FHeight(NonNegative(H)) { Reallocate(); }

void THdrImage::Reallocate() {
  FPixels.clear();
  if (FWidth > 0 && FHeight > 0) FPixels.assign(size_t(FWidth) * size_t(FHeight), TPixelHdr{});
}

void THdrImage::Clear() {
  if (Empty()) return;
  FPixels = {};
  FWidth = FHeight = 0;
}

void THdrImage::SetSize(int W, int H) {
  W = NonNegative(W);
  H = NonNegative(H);
  if (W == FWidth && H == FHeight) return;
  FWidth = W;
  FHeight = H;
  Reallocate();
}

template <class F> void THdrImage::ForEachPixel(const TRect& RClip, F&& Apply) {
  TRect R = RClip;
  if (!ClipToHdr(R, this)) return;
  for (int Y = R.Top; Y < R.Bottom; ++Y) {
    TPixelHdr* Row = Pixels(Y);
    for (int X = R.Left; X < R.Right; ++X) Apply(Row[X]);
  }
}

template <class F> void THdrImage::ForEachPixel(const TRect& RClip, F&& Apply) const {
  TRect R = RClip;
  if (!ClipToHdr(R, this)) return;
  for (int Y = R.Top; Y < R.Bottom; ++Y) {
    const TPixelHdr* Row = Pixels(Y);
    for (int X = R.Left; X < R.Right; ++X) Apply(Row[X]);
  }
}

TRect THdrImage::Bounds() const { return Empty() ? TRect{} : TRect{0, 0, FWidth, FHeight}; }

bool THdrImage::AlphaUsed() const {
  return std::any_of(FPixels.begin(), FPixels.end(), [](const TPixelHdr& P) { return P.Alpha < 1; });
}

namespace {
// Widens [Min, Max] to hold V when V is finite.
void Extend(float V, float& Min, float& Max) {
  if (!std::isfinite(V)) return;
  Min = std::min(Min, V);
  Max = std::max(Max, V);
}
constexpr float RangeStart = 99999;
} // namespace

bool THdrImage::GetRange(float& Min, float& Max, TRect RClip) const {
  float Lo = RangeStart, Hi = -RangeStart;
  bool Any = false;
  ForEachPixel(RClip, [&](const TPixelHdr& P) {
    Any = Any || std::isfinite(P.Blue) || std::isfinite(P.Green) || std::isfinite(P.Red);
    Extend(P.Blue, Lo, Hi);
    Extend(P.Green, Lo, Hi);
    Extend(P.Red, Lo, Hi);
  });
  if (!Any) return false;
  Min = Lo;
  Max = Hi;
  return true;
}

void THdrImage::Offset(float Delta, TRect RClip) {
  ForEachPixel(RClip, [Delta](TPixelHdr& P) {
    P.Blue += Delta;
    P.Green += Delta;
    P.Red += Delta;
  });
}

void THdrImage::AutoRange(TRect RClip) {
  float Min = 0, Max = 0;
  if (!GetRange(Min, Max, RClip) || (Min == 0 && Max == 1) || !(Max > Min)) return;
  const double Lo = Min, Span = double(Max) - double(Min);
  const auto Stretch = [Lo, Span](float& V) { V = float((V - Lo) / Span); };
  ForEachPixel(RClip, [&Stretch](TPixelHdr& P) {
    Stretch(P.Blue);
    Stretch(P.Green);
    Stretch(P.Red);
  });
}

bool ClipToHdr(TRect& Rect, const THdrImage* Image) {
  if (!Image || Image->Empty()) return false;
  Rect = IntersectRect(Rect, Image->Bounds());
  return !Rect.IsEmpty();
}

uint8_t FloatToByte(float Value) {
  if (!(Value > 0)) return 0;
  if (Value >= 1) return 255;
  return uint8_t(Round(double(Value) * 255));
}
