/*
 * Implements the non-template parts of the scan-line managers. BilinearTRGB is the per-channel
 * blend that the bilinear sampler and Rotation24's vector interior both reproduce. TDiBitmap
 * reaches any pixel from row 0 and the row stride. TScanLinesManager builds a table of row
 * addresses over the clipped rectangle and keeps rolling row copies. TScanLinesManagerEx adds the
 * mode-dependent reader and writer pointers, clamped reads and the fractional writers.
 * InterpolRect is derived from Sel whenever the mode is set; both constructors set nearest, so it
 * is always defined.
 */
#include "raster/ScanMan.h"

#include <algorithm>
#include <cstring>

using ScanManDetail::FloorInt;

TAntialiasMode MaskAntialiasMode(bool Smooth) { return Smooth ? amBilinear : amNearest; }
TAntialiasMode ImageAntialiasMode(bool Smooth) { return Smooth ? amBicubic : amNearest; }

TRGB BilinearTRGB(TRGB P00, TRGB P10, TRGB P01, TRGB P11, double FX, double FY) {
  const TBilinearWeights K(FX, FY);
  const auto Channel = [&](uint8_t TRGB::*C) {
    // The products are summed left to right in this fixed order. Rotation24's AVX2 interior
    // repeats the same order, so reordering them here would make the two paths give different
    // bytes.
    return ClampRoundByte(P00.*C * K.W00 + P10.*C * K.W10 + P01.*C * K.W01 + P11.*C * K.W11);
  };
  return {Channel(&TRGB::Blue), Channel(&TRGB::Green), Channel(&TRGB::Red)};
}

// ---- TDiBitmap ------------------------------------------------------------------

TDiBitmap::TDiBitmap(TBitmap& Bitmap, const TRect& RClip) : FBitmap(&Bitmap) {
  // For any other format, or an empty bitmap, FBuffer stays null, so SetClipRect makes the clip
  // empty and Inside rejects every pixel.
  if (Bitmap.PixelFormat() == pf24bit && !Bitmap.Empty()) {
    FBuffer = Bitmap.ScanLine(0);
    // The step is the bitmap's own, so one row is enough.
    FDelta = Bitmap.RowStride();
  }
  SetClipRect(RClip);
}

void TDiBitmap::SetClipRect(const TRect& Value) {
  FClipRect = FBuffer ? IntersectRect(Value, TRect{0, 0, FBitmap->Width(), FBitmap->Height()}) : TRect{};
}

int TDiBitmap::GetPixelBGR(int X, int Y) const {
  if (!Inside(X, Y)) return 0;
  const uint8_t* P = GetPixelAdr(X, Y);
  // The bytes are read in memory order: bytes 0x01, 0x02, 0x03 give 0x030201.
  return P[0] | (P[1] << 8) | (P[2] << 16);
}

void TDiBitmap::SetPixelBGR(int X, int Y, int Color) {
  if (!Inside(X, Y)) return;
  uint8_t* P = GetPixelAdr(X, Y);
  P[0] = static_cast<uint8_t>(Color);
  P[1] = static_cast<uint8_t>(Color >> 8);
  P[2] = static_cast<uint8_t>(Color >> 16);
}

void TDiBitmap::SetPixelBGRXOr(int X, int Y, int Color) {
  if (!Inside(X, Y)) return;
  uint8_t* P = GetPixelAdr(X, Y);
  P[0] ^= static_cast<uint8_t>(Color);
  P[1] ^= static_cast<uint8_t>(Color >> 8);
  P[2] ^= static_cast<uint8_t>(Color >> 16);
}

// ---- TScanLinesManager ------------------------------------------------------------

TScanLinesManager::TScanLinesManager(TBitmap& Bitmap, const TRect& Sel) { Init(Bitmap, Sel); }

TScanLinesManager::TScanLinesManager(const TBitmap& Bitmap, const TRect& Sel) {
  Init(const_cast<TBitmap&>(Bitmap), Sel);
}

void TScanLinesManager::Init(TBitmap& Bitmap, const TRect& Sel) {
  // A bitmap that is not 24-bit keeps the default Sel (0, 0, -1, -1) and an empty row table.
  if (Bitmap.PixelFormat() != pf24bit) return;
  const TRect R = IntersectRect(Sel, TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
  FLineSize = 3 * R.Right;
  // The half-open R becomes inclusive: R (2, 3, 10, 8) gives Sel (2, 3, 9, 7), and the table holds
  // 5 rows.
  FSel = {R.Left, R.Top, R.Right - 1, R.Bottom - 1};
  FScanLines.resize(static_cast<size_t>(R.Bottom - R.Top));
  for (int Y = R.Top; Y < R.Bottom; ++Y) FScanLines[static_cast<size_t>(Y - R.Top)] = Bitmap.ScanLine(Y);
}

void TScanLinesManager::InitBuffer(const uint8_t* Data, int Count) {
  FBufferList.clear();
  const size_t Size = static_cast<size_t>(FLineSize);
  for (int I = 0; I < Count; ++I) {
    FBufferList.emplace_back(new uint8_t[Size]());
    if (Data && I > 0) std::memcpy(FBufferList.back().get(), Data, Size);
  }
}

void TScanLinesManager::AddBufferLine(const uint8_t* Data) {
  if (FBufferList.empty()) return;
  // Only the pointers rotate, so no row is moved. With three copies [a, b, c], the list becomes
  // [b, c, a] and a is overwritten.
  std::rotate(FBufferList.begin(), FBufferList.begin() + 1, FBufferList.end());
  if (Data) std::memcpy(FBufferList.back().get(), Data, static_cast<size_t>(FLineSize));
}

// ---- TScanLinesManagerEx ----------------------------------------------------------

TScanLinesManagerEx::TScanLinesManagerEx(TBitmap& Bitmap, const TRect& Sel) : TScanLinesManager(Bitmap, Sel) {
  SetAntialiasMode(amNearest);
}

TScanLinesManagerEx::TScanLinesManagerEx(const TBitmap& Bitmap, const TRect& Sel) : TScanLinesManager(Bitmap, Sel) {
  SetAntialiasMode(amNearest);
}

void TScanLinesManagerEx::SetAntialiasMode(TAntialiasMode Value) {
  FAntialiasMode = Value;
  // The compiled reader of the mode, the one the pixel loops use through
  // WithSampler.
  FGetPixelProc =
      WithAntialiasMode(Value, []<TAntialiasMode Mode>() -> TGetPixelProc { return &TScanLinesManagerEx::Sample<Mode>; });
  FSetPixelProc = Value == amNearest ? &TScanLinesManagerEx::SetPixelNearest : &TScanLinesManagerEx::SetPixelSpread;
  // How far past Sel a sampler reads: none, one pixel or the 4 x 4 kernels' two.
  const int Reach = Value == amNearest ? 0 : Value == amBilinear ? 1 : 2;
  const TRect& S = Sel();
  // This rectangle is computed only here, which is why it must follow Sel. For example, Sel (0, 0,
  // 9, 9) in a 4 x 4 mode gives (-2, -2, 11, 11).
  FInterpolRect = {S.Left - Reach, S.Top - Reach, S.Right + Reach, S.Bottom + Reach};
}

TRGB TScanLinesManagerEx::GetPixel_T(int X, int Y) const {
  const TRect& S = Sel();
  if (InSel(X, Y)) return GetPixel(X, Y);
  // A reversed Sel means an empty manager with no edge pixel to clamp to, so the background is
  // returned even with PixelsInLimits.
  if (!FPixelsInLimits || S.Right < S.Left || S.Bottom < S.Top) return FBackColor;
  return GetPixel(std::clamp(X, S.Left, S.Right), std::clamp(Y, S.Top, S.Bottom));
}

void TScanLinesManagerEx::SetPixel_T(int X, int Y, TRGB Value) {
  if (InSel(X, Y)) MixPercent(reinterpret_cast<TRGB*>(GetScanLine(Y))[X], Value, FOpacity);
}

bool TScanLinesManagerEx::PtInLimits(double X, double Y) const {
  return FInterpolRect.Left <= X && X <= FInterpolRect.Right && FInterpolRect.Top <= Y && Y <= FInterpolRect.Bottom;
}

TRGB TScanLinesManagerEx::SampleBilinear(double X, double Y) const {
  const int IX = FloorInt(X);
  const int IY = FloorInt(Y);
  const double FX = X - IX;
  const double FY = Y - IY;
  const TRect& S = Sel();
  // The four taps are read directly only when all lie in Sel. With Sel.Right 9, X 8.5 takes this
  // path, while X 9.2 (taps 9 and 10) goes through GetPixel_T.
  if (IX >= S.Left && IX + 1 <= S.Right && IY >= S.Top && IY + 1 <= S.Bottom) {
    const TRGB* R0 = reinterpret_cast<const TRGB*>(GetScanLine(IY));
    const TRGB* R1 = reinterpret_cast<const TRGB*>(GetScanLine(IY + 1));
    return BilinearTRGB(R0[IX], R0[IX + 1], R1[IX], R1[IX + 1], FX, FY);
  }
  return BilinearTRGB(GetPixel_T(IX, IY), GetPixel_T(IX + 1, IY), GetPixel_T(IX, IY + 1), GetPixel_T(IX + 1, IY + 1),
                      FX, FY);
}


void TScanLinesManagerEx::SetPixelNearest(double X, double Y, TRGB Value) { SetPixel_T(Round(X), Round(Y), Value); }

void TScanLinesManagerEx::SetPixelSpread(double X, double Y, TRGB Value) {
  const int IX = FloorInt(X);
  const int IY = FloorInt(Y);
  const TBilinearWeights K(X - IX, Y - IY);
  const double W[4] = {K.W00, K.W10, K.W01, K.W11};
  // Opacities above 100 are full, as for SetPixel_T (and cannot overflow).
  const int Opacity = std::min(FOpacity, 100);
  for (int I = 0; I < 4; ++I) {
    const int PX = IX + (I & 1);
    const int PY = IY + (I >> 1);
    // Each weight is rounded to a whole percent separately. For FX 1/3 and FY 0, the pixels get 67
    // and 33; at the point's own pixel, FX = FY = 0, the whole Opacity goes to one pixel.
    if (InSel(PX, PY)) MixPercent(reinterpret_cast<TRGB*>(GetScanLine(PY))[PX], Value, Round(W[I] * 100) * Opacity / 100);
  }
}
