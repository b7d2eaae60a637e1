// Fast repeated pixel access to a rectangle of a 24-bit bitmap without asking
// the bitmap for a row address per pixel: TDiBitmap (any pixel from row 0 and
// the row step, reads and writes clipped), TScanLinesManager (a row table and
// rolling row copies for in-place neighbourhood filters) and
// TScanLinesManagerEx (clipped or clamped reads, opacity writes and the five
// samplers at fractional coordinates). Depends on raster/Bitmap24.
//
// The managers hold row addresses: the bitmap must keep its size and format
// while they live. A bitmap that is not 24-bit gives an empty manager.
#pragma once

#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "raster/Pixels.h"

#include <cstdint>
#include <memory>
#include <vector>

enum TAntialiasMode : uint8_t { amNearest, amBilinear, amBicubic, amMitchell, amLagrange };

// amBilinear when Smooth, else amNearest: the mode used for masks.
TAntialiasMode MaskAntialiasMode(bool Smooth);
// amBicubic when Smooth, else amNearest: the mode used for images.
TAntialiasMode ImageAntialiasMode(bool Smooth);
// 0 for V <= 0, 255 for V > 254 (254.2 gives 255), else Round(V), ties to even.
inline uint8_t ClampRoundByte(double V) {
  if (V <= 0) return 0;
  if (V > 254) return 255;
  return static_cast<uint8_t>(Round(V));
}
// Per channel ClampRoundByte(P00 (1 - FX)(1 - FY) + P10 FX (1 - FY) +
// P01 (1 - FX) FY + P11 FX FY).
TRGB BilinearTRGB(TRGB P00, TRGB P10, TRGB P01, TRGB P11, double FX, double FY);
// The four weights of BilinearTRGB, in its order.
struct TBilinearWeights {
  double W00, W10, W01, W11;
  TBilinearWeights(double FX, double FY)
      : W00((1 - FX) * (1 - FY)), W10(FX * (1 - FY)), W01((1 - FX) * FY), W11(FX * FY) {}
};

// The 4 x 4 kernels of the samplers, t = |distance| in 0..2.
// Cubic convolution, a = -1.
inline double BicubicKernel(double T) { return T < 1 ? (T - 1) * (T * T - T - 1) : -(T - 1) * (T - 2) * (T - 2); }
// Mitchell-Netravali, B = C = 1/3.
inline double MitchellKernel(double T) {
  return T < 1 ? 7 * T * T * T / 6 - 2 * T * T + 8.0 / 9 : 2 * T * T - 10 * T / 3 - 7 * T * T * T / 18 + 16.0 / 9;
}
// Cubic Lagrange.
inline double LagrangeKernel(double T) {
  return T < 1 ? (T - 2) * 0.5 * (T + 1) * (T - 1) : -(T - 3) * (T - 2) * (T - 1) / 6;
}
// The kernel of a 4 x 4 mode.
template <TAntialiasMode Mode> double ModeKernel(double T) {
  if constexpr (Mode == amBicubic)
    return BicubicKernel(T);
  else if constexpr (Mode == amMitchell)
    return MitchellKernel(T);
  else
    return LagrangeKernel(T);
}
// The weights of a 4 x 4 kernel along one axis at V, for the taps Anchor - 1
// .. Anchor + 2 (Anchor the floor of V).
template <class TKernel> void KernelWeights(double V, int Anchor, TKernel Kernel, double (&K)[4]) {
  for (int I = 0; I < 4; ++I) {
    const double D = V - (Anchor - 1 + I);
    K[I] = Kernel(D < 0 ? -D : D);
  }
}

class TDiBitmap {
public:
  // Bitmap must be 24-bit; any other, or an empty one, leaves nothing to
  // read or write (the clip rectangle is empty).
  TDiBitmap(TBitmap& Bitmap, const TRect& RClip);

  const TRect& ClipRect() const { return FClipRect; }
  // Value intersected with the bitmap, without normalising.
  void SetClipRect(const TRect& Value);

  // Unchecked addresses.
  uint8_t* GetScanLine(int Y) const { return FBuffer + static_cast<ptrdiff_t>(Y) * FDelta; }
  uint8_t* GetPixelAdr(int X, int Y) const { return GetScanLine(Y) + 3 * static_cast<ptrdiff_t>(X); }

  // Blue in bits 0..7, green 8..15, red 16..23; 0 outside the clip rectangle.
  int GetPixelBGR(int X, int Y) const;
  // The same layout; inside the clip rectangle only.
  void SetPixelBGR(int X, int Y, int Color);
  // Exclusive or with the colour's three bytes: a second call restores.
  void SetPixelBGRXOr(int X, int Y, int Color);

private:
  bool Inside(int X, int Y) const {
    return X >= FClipRect.Left && X < FClipRect.Right && Y >= FClipRect.Top && Y < FClipRect.Bottom;
  }

  ptrdiff_t FDelta = 0;
  uint8_t* FBuffer = nullptr;
  TBitmap* FBitmap;
  TRect FClipRect;
};

class TScanLinesManager {
public:
  // Sel is intersected with the bitmap without normalising: a reversed Sel
  // gives an empty manager, Sel (0, 0, -1, -1).
  TScanLinesManager(TBitmap& Bitmap, const TRect& Sel);
  // For managers that only read: writing through one is the caller's fault.
  TScanLinesManager(const TBitmap& Bitmap, const TRect& Sel);
  virtual ~TScanLinesManager() = default;
  TScanLinesManager(const TScanLinesManager&) = delete;
  TScanLinesManager& operator=(const TScanLinesManager&) = delete;

  // The rectangle with inclusive right and bottom.
  const TRect& Sel() const { return FSel; }
  const std::vector<uint8_t*>& ScanLines() const { return FScanLines; }
  // Bytes of one row copy: 3 * (right edge), so that a copy covers columns 0
  // up to the rectangle's last one.
  int LineSize() const { return FLineSize; }
  // The rolling row copies, oldest first.
  const std::vector<std::unique_ptr<uint8_t[]>>& BufferLines() const { return FBufferList; }

  // Image row Index, Sel().Top <= Index <= Sel().Bottom; unchecked.
  uint8_t* GetScanLine(int Index) const { return FScanLines[static_cast<size_t>(Index - FSel.Top)]; }

  // Count row copies of LineSize bytes; copies 1 .. Count - 1 take LineSize
  // bytes from Data when it is not null, copy 0 (the first to be recycled)
  // is left zero. A second call replaces the first list.
  void InitBuffer(const uint8_t* Data, int Count);
  // Recycles the oldest copy as the newest (index Count - 1), filled with
  // LineSize bytes from Data. Nothing without copies.
  void AddBufferLine(const uint8_t* Data);
  // Copy Index, 0 the oldest; unchecked.
  uint8_t* GetBufferLine(int Index) const { return FBufferList[static_cast<size_t>(Index)].get(); }

private:
  void Init(TBitmap& Bitmap, const TRect& Sel);

  std::vector<uint8_t*> FScanLines;
  std::vector<std::unique_ptr<uint8_t[]>> FBufferList;
  int FLineSize = 0;
  TRect FSel{0, 0, -1, -1};
};

// The in-place neighbourhood filter protocol (vertical radius R): create the
// manager on the rectangle; InitBuffer(row Sel().Top, R + 1); for each row y
// from the top, AddBufferLine(row y) before writing it, so that copy R + k
// (k from -R to 0) holds the unfiltered row y + k (the top row repeated above
// the rectangle); read the rows below directly, clamped to the last one.

// One element of an indexed pixel property of Owner: reads through Get,
// assignment writes through Set, so that M.Pixels_T(X, Y) = V blends by the
// opacity exactly as SetPixel_T does.
template <class TOwner, class TCoord, auto Get, auto Set> class TIndexedPixel {
public:
  TIndexedPixel(TOwner& Owner, TCoord X, TCoord Y) : FOwner(Owner), FX(X), FY(Y) {}
  operator TRGB() const { return (FOwner.*Get)(FX, FY); }
  TIndexedPixel& operator=(TRGB Value) {
    (FOwner.*Set)(FX, FY, Value);
    return *this;
  }
  TIndexedPixel& operator=(const TIndexedPixel& Other) { return *this = static_cast<TRGB>(Other); }

private:
  TOwner& FOwner;
  TCoord FX, FY;
};

class TScanLinesManagerEx;
// The fractional reader and writer of a sampling mode.
using TGetPixelProc = TRGB (TScanLinesManagerEx::*)(double X, double Y) const;
using TSetPixelProc = void (TScanLinesManagerEx::*)(double X, double Y, TRGB Value);

class TScanLinesManagerEx : public TScanLinesManager {
public:
  TScanLinesManagerEx(TBitmap& Bitmap, const TRect& Sel);
  TScanLinesManagerEx(const TBitmap& Bitmap, const TRect& Sel);

  TRGB BackColor() const { return FBackColor; }
  void SetBackColor(TRGB Value) { FBackColor = Value; }
  // Percent weight of the writes through SetPixel_T and SetPixel_A (100).
  int Opacity() const { return FOpacity; }
  void SetOpacity(int Value) { FOpacity = Value; }
  bool PixelsInLimits() const { return FPixelsInLimits; }
  void SetPixelsInLimits(bool Value) { FPixelsInLimits = Value; }
  TAntialiasMode AntialiasMode() const { return FAntialiasMode; }
  void SetAntialiasMode(TAntialiasMode Value);
  // Sel grown by the sampler's reach: where a fractional point has a value.
  const TRect& InterpolRect() const { return FInterpolRect; }

  // Unchecked image pixel.
  TRGB GetPixel(int X, int Y) const { return reinterpret_cast<const TRGB*>(GetScanLine(Y))[X]; }
  void SetPixel(int X, int Y, TRGB Value) { reinterpret_cast<TRGB*>(GetScanLine(Y))[X] = Value; }
  // Unchecked column X of row copy Y.
  TRGB GetBufferPixel(int X, int Y) const { return reinterpret_cast<const TRGB*>(GetBufferLine(Y))[X]; }
  void SetBufferPixel(int X, int Y, TRGB Value) { reinterpret_cast<TRGB*>(GetBufferLine(Y))[X] = Value; }

  // Outside Sel: the nearest edge pixel with PixelsInLimits, else BackColor.
  TRGB GetPixel_T(int X, int Y) const;
  // Inside Sel only: MixPercent by Opacity, so 100 replaces the pixel.
  void SetPixel_T(int X, int Y, TRGB Value);
  bool PtInLimits(double X, double Y) const;

  // Through the reader and the writer of the current mode.
  TRGB GetPixel_A(double X, double Y) const { return (this->*FGetPixelProc)(X, Y); }
  void SetPixel_A(double X, double Y, TRGB Value) { (this->*FSetPixelProc)(X, Y, Value); }

  // The indexed properties: Pixels (GetPixel / SetPixel), Pixels_T
  // (GetPixel_T / SetPixel_T), Pixels_A at fractional coordinates
  // (GetPixel_A / SetPixel_A) and BufferPixels, column X of row copy Y
  // (GetBufferPixel / SetBufferPixel).
  using TPixels = TIndexedPixel<TScanLinesManagerEx, int, &TScanLinesManagerEx::GetPixel, &TScanLinesManagerEx::SetPixel>;
  using TPixels_T =
      TIndexedPixel<TScanLinesManagerEx, int, &TScanLinesManagerEx::GetPixel_T, &TScanLinesManagerEx::SetPixel_T>;
  using TPixels_A =
      TIndexedPixel<TScanLinesManagerEx, double, &TScanLinesManagerEx::GetPixel_A, &TScanLinesManagerEx::SetPixel_A>;
  using TBufferPixels = TIndexedPixel<TScanLinesManagerEx, int, &TScanLinesManagerEx::GetBufferPixel,
                                      &TScanLinesManagerEx::SetBufferPixel>;
  TPixels Pixels(int X, int Y) { return {*this, X, Y}; }
  TPixels_T Pixels_T(int X, int Y) { return {*this, X, Y}; }
  TPixels_A Pixels_A(double X, double Y) { return {*this, X, Y}; }
  TBufferPixels BufferPixels(int X, int Y) { return {*this, X, Y}; }

  // The writers: SetPixel_T at the rounded point (ties to even), and Value
  // blended into the four pixels around the point, each inside Sel by
  // MixPercent with its bilinear weight (a whole percent) times Opacity / 100.
  void SetPixelNearest(double X, double Y, TRGB Value);
  void SetPixelSpread(double X, double Y, TRGB Value);

  // The reader of a mode known at compile time, for pixel loops.
  template <TAntialiasMode Mode> TRGB Sample(double X, double Y) const;
  // Calls Fn(Reader) once with a callable Reader(X, Y) of the current mode,
  // so that a loop inside Fn is compiled per mode without a call per pixel
  // through a pointer.
  template <class F> decltype(auto) WithSampler(F&& Fn) const;

private:
  bool InSel(int X, int Y) const { return X >= Sel().Left && X <= Sel().Right && Y >= Sel().Top && Y <= Sel().Bottom; }
  template <class TKernel> TRGB Sample4x4(double X, double Y, TKernel Kernel) const;
  TRGB SampleBilinear(double X, double Y) const;

  TRGB FBackColor{255, 255, 255};
  int FOpacity = 100;
  bool FPixelsInLimits = false;
  TAntialiasMode FAntialiasMode = amNearest;
  TRect FInterpolRect;
  TGetPixelProc FGetPixelProc = &TScanLinesManagerEx::Sample<amNearest>;
  TSetPixelProc FSetPixelProc = &TScanLinesManagerEx::SetPixelNearest;
};

// ---- Implementation of the templates ----------------------------------------

namespace ScanManDetail {
// Floor as an int, kept within +-2^30 so that the neighbours of any point
// stay representable (such points lie outside every bitmap anyway).
inline int FloorInt(double V) {
  if (!(V == V)) return 0;
  if (V >= 1073741824.0) return 1073741824;
  if (V <= -1073741824.0) return -1073741824;
  const int T = static_cast<int>(V);
  return (V < T) ? T - 1 : T;
}
} // namespace ScanManDetail

template <class TKernel> TRGB TScanLinesManagerEx::Sample4x4(double X, double Y, TKernel Kernel) const {
  const int IX = ScanManDetail::FloorInt(X);
  const int IY = ScanManDetail::FloorInt(Y);
  double KX[4], KY[4];
  KernelWeights(X, IX, Kernel, KX);
  KernelWeights(Y, IY, Kernel, KY);
  const bool AllInside = IX - 1 >= Sel().Left && IX + 2 <= Sel().Right && IY - 1 >= Sel().Top && IY + 2 <= Sel().Bottom;
  double B = 0, G = 0, R = 0;
  for (int I = 0; I < 4; ++I) {
    const TRGB* Row = AllInside ? reinterpret_cast<const TRGB*>(GetScanLine(IY - 1 + I)) : nullptr;
    for (int J = 0; J < 4; ++J) {
      const TRGB P = AllInside ? Row[IX - 1 + J] : GetPixel_T(IX - 1 + J, IY - 1 + I);
      const double W = KX[J] * KY[I];
      B += P.Blue * W;
      G += P.Green * W;
      R += P.Red * W;
    }
  }
  return {ClampRoundByte(B), ClampRoundByte(G), ClampRoundByte(R)};
}

template <TAntialiasMode Mode> TRGB TScanLinesManagerEx::Sample(double X, double Y) const {
  if constexpr (Mode == amNearest)
    return GetPixel_T(Round(X), Round(Y));
  else if constexpr (Mode == amBilinear)
    return SampleBilinear(X, Y);
  else
    return Sample4x4(X, Y, [](double T) { return ModeKernel<Mode>(T); });
}

// Calls Fn.operator()<Mode>() with the mode as a compile-time argument: the
// one place a mode chosen at run time picks its compiled pixel loop.
template <class F> decltype(auto) WithAntialiasMode(TAntialiasMode Mode, F&& Fn) {
  switch (Mode) {
  case amNearest:
    return Fn.template operator()<amNearest>();
  case amBicubic:
    return Fn.template operator()<amBicubic>();
  case amMitchell:
    return Fn.template operator()<amMitchell>();
  case amLagrange:
    return Fn.template operator()<amLagrange>();
  default:
    return Fn.template operator()<amBilinear>();
  }
}

template <class F> decltype(auto) TScanLinesManagerEx::WithSampler(F&& Fn) const {
  return WithAntialiasMode(FAntialiasMode, [&]<TAntialiasMode Mode>() -> decltype(auto) {
    return Fn([this](double X, double Y) { return Sample<Mode>(X, Y); });
  });
}
