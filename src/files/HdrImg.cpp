/*
 * Pixels live in one row-major vector of Width x Height four-float pixels, kept empty whenever
 * either side is 0, so Empty() looks only at the vector. Size changes go through Reallocate, which
 * zeroes every pixel, and then fire OnResized; Clear resets quietly. Every clip operation runs
 * through ForEachPixel, which first cuts the rectangle to the bounds with ClipToHdr, so callers
 * may pass any rectangle. GetRange skips non-finite values and drives AutoOffset and AutoRange.
 */
#include "files/HdrImg.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {
int NonNegative(int Value) { return std::max(Value, 0); }
} // namespace

// Negative sizes become 0. A constructor has no handler yet, so no event fires.
THdrImage::THdrImage(int W, int H) : FWidth(NonNegative(W)), FHeight(NonNegative(H)) { Reallocate(); }

// With one side 0 the vector stays empty while the other side keeps its value. For example,
// SetWidth(4) on a 0 x 0 image gives 4 x 0 and no pixels, and a later SetHeight(3) allocates 12
// zero pixels.
void THdrImage::Reallocate() {
  FPixels.clear();
  if (FWidth > 0 && FHeight > 0) FPixels.assign(size_t(FWidth) * size_t(FHeight), TPixelHdr{});
}

void THdrImage::SetWidth(int Value) { SetDimension(FWidth, Value); }

void THdrImage::SetHeight(int Value) { SetDimension(FHeight, Value); }

void THdrImage::SetDimension(int& Dimension, int Value) {
  Value = NonNegative(Value);
  if (Value == Dimension) return;
  Dimension = Value;
  // Clear zeroes both sides. So SetHeight(0) on a 5 x 3 image leaves it 0 x 0, not 5 x 0.
  if (Value == 0)
    Clear();
  else
    Reallocate();
  if (OnResized) OnResized(*this);
}

void THdrImage::Clear() {
  if (Empty()) return;
  FPixels = {};
  FWidth = FHeight = 0;
}

void THdrImage::SetSize(int W, int H, const TPixelHdr& Color) {
  W = NonNegative(W);
  H = NonNegative(H);
  // Clear returns early on an already empty image, so the sizes are set again here explicitly.
  if (W != FWidth || H != FHeight) {
    Clear();
    FWidth = W;
    FHeight = H;
    Reallocate();
    if (OnResized) OnResized(*this);
  }
  // This fill also runs when the size did not change, so SetSize with a colour repaints the
  // existing pixels.
  if (!Empty() && !(Color == HdrNoColor)) std::fill(FPixels.begin(), FPixels.end(), Color);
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

void THdrImage::FillWith(const TPixelHdr& Color, TRect RClip) {
  ForEachPixel(RClip, [&Color](TPixelHdr& P) { P = Color; });
}

void THdrImage::Assign(const THdrImage* Src) {
  if (!Src || Src->Empty()) {
    Clear();
    return;
  }
  // An empty source has already cleared this image above. Self-assignment is only reached when
  // this image is non-empty, and then nothing is done.
  if (Src == this) return;
  SetSize(Src->FWidth, Src->FHeight);
  FPixels = Src->FPixels;
}

void THdrImage::SwapWith(THdrImage* Src) {
  if (!Src || Src == this) return;
  // The size difference is taken before the swap. Only this image's handler fires; Src's OnResized
  // is never called.
  const bool Resized = FWidth != Src->FWidth || FHeight != Src->FHeight;
  std::swap(FVersion, Src->FVersion);
  std::swap(FWidth, Src->FWidth);
  std::swap(FHeight, Src->FHeight);
  FPixels.swap(Src->FPixels);
  if (Resized && OnResized) OnResized(*this);
}

TRect THdrImage::Bounds() const { return Empty() ? TRect{} : TRect{0, 0, FWidth, FHeight}; }

int64_t THdrImage::MemSize() const { return Empty() ? 0 : int64_t(FWidth) * FHeight * int64_t(sizeof(TPixelHdr)); }

void THdrImage::ResetAlpha() {
  for (TPixelHdr& P : FPixels) P.Alpha = 1;
}

bool THdrImage::AlphaUsed() const {
  return std::any_of(FPixels.begin(), FPixels.end(), [](const TPixelHdr& P) { return P.Alpha < 1; });
}

bool THdrImage::OutOfRange() const {
  const auto Out = [](float V) { return V < 0 || V > 1; };
  return std::any_of(FPixels.begin(), FPixels.end(),
                     [&Out](const TPixelHdr& P) { return Out(P.Blue) || Out(P.Green) || Out(P.Red); });
}

void THdrImage::AutoClamp(TRect RClip) {
  ForEachPixel(RClip, [](TPixelHdr& P) {
    P.Blue = Clamp01(P.Blue);
    P.Green = Clamp01(P.Green);
    P.Red = Clamp01(P.Red);
  });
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
    // A clip holding only NaN or infinities leaves Lo and Hi at the ±RangeStart sentinels. Any
    // turns that case into a false result, so the sentinels never reach the caller.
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

bool THdrImage::GetRangeRgb(float& MinB, float& MaxB, float& MinG, float& MaxG, float& MinR, float& MaxR,
                            TRect RClip) const {
  float Lo[3] = {RangeStart, RangeStart, RangeStart}, Hi[3] = {-RangeStart, -RangeStart, -RangeStart};
  bool Any = false;
  ForEachPixel(RClip, [&](const TPixelHdr& P) {
    Any = Any || std::isfinite(P.Blue) || std::isfinite(P.Green) || std::isfinite(P.Red);
    Extend(P.Blue, Lo[0], Hi[0]);
    Extend(P.Green, Lo[1], Hi[1]);
    Extend(P.Red, Lo[2], Hi[2]);
  });
  if (!Any) return false;
  MinB = Lo[0], MaxB = Hi[0], MinG = Lo[1], MaxG = Hi[1], MinR = Lo[2], MaxR = Hi[2];
  return true;
}

void THdrImage::Offset(float Delta, TRect RClip) {
  ForEachPixel(RClip, [Delta](TPixelHdr& P) {
    P.Blue += Delta;
    P.Green += Delta;
    P.Red += Delta;
  });
}

void THdrImage::AutoOffset(TRect RClip) {
  float Min = 0, Max = 0;
  if (GetRange(Min, Max, RClip) && Min < 0) Offset(-Min, RClip);
}

void THdrImage::AutoRange(TRect RClip) {
  float Min = 0, Max = 0;
  // Example: Min -0.5 and Max 1.5 give Span 2. The value 0.5 maps to (0.5 + 0.5) / 2 = 0.5, and
  // 1.5 maps to 1. Max not above Min means one value or nothing, which would make the division
  // meaningless.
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
  // The negated comparison also sends NaN to 0. Example: 0.5 x 255 = 127.5 rounds to 128.
  if (!(Value > 0)) return 0;
  if (Value >= 1) return 255;
  return uint8_t(Round(double(Value) * 255));
}

float Clamp01(float Value) {
  if (!(Value > 0)) return 0;
  return Value >= 1 ? 1 : Value;
}
