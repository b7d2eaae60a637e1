// The loop every distortion shares, internal to src/filters: for each target
// pixel a mapping gives a source position, which the sampler reads in its
// mode (the loop is compiled once per mode, without a call through a
// pointer per pixel). Depends on the raster core's samplers.
#pragma once

#include "raster/ProgressScope.h"
#include "raster/ScanMan.h"

#include <cstdint>

// What a mapping makes of one target pixel.
enum class TMapped : uint8_t {
  Sample,     // the sampler's value at the position
  Background, // the sampler's back colour
  Keep,       // left as it is
};

// The sampler's outside rule: clNone repeats the edge pixels, any other
// colour is read outside its rect.
void SetSamplerBack(TScanLinesManagerEx& Sampler, TColor BackColor, TAntialiasMode Mode);

// Whether a mapping may see the rows in any order, on several threads: it
// may not when it changes shared state (the sampler's back colour) per pixel.
enum class TMapOrder : uint8_t { AnyOrder, InOrder };

// Map(X, Y, SX, SY) -> TMapped for every pixel of Target (inside Dst), in
// bands of rows unless Order says otherwise. With Report, one progress pass
// over the rows; a cancel stops at a row.
template <class F>
void InverseMap(const TScanLinesManagerEx& Sampler, TBitmap& Dst, const TRect& Target, bool Report, F&& Map,
                TMapOrder Order = TMapOrder::AnyOrder) {
  Sampler.WithSampler([&](auto Read) {
    auto Row = [&](int Y) {
      PRGBArray Out = RowOf(Dst, Y);
      for (int X = Target.Left; X < Target.Right; ++X) {
        double SX = X, SY = Y;
        switch (Map(X, Y, SX, SY)) {
        case TMapped::Sample:
          Out[X] = Read(SX, SY);
          break;
        case TMapped::Background:
          Out[X] = Sampler.BackColor();
          break;
        case TMapped::Keep:
          break;
        }
      }
    };
    // The sampler's taps and the mapping's sums: a few dozen operations a pixel.
    const int64_t Cost = 32 * int64_t(Target.Width());
    const auto Rows = [&](int Y0, int Y1, const TRowGate& Go) {
      for (int Y = Y0; Y < Y1 && Go(Y); ++Y) Row(Y);
    };
    if (!Report) {
      if (Order == TMapOrder::AnyOrder)
        ParallelRows(Target.Top, Target.Bottom, Cost, Rows);
      else
        for (int Y = Target.Top; Y < Target.Bottom; ++Y) Row(Y);
      return;
    }
    TProgressScope Progress(Target.Height());
    if (!Progress.Begun()) return;
    if (Order == TMapOrder::AnyOrder) {
      Progress.Rows(Target.Top, Target.Bottom, 0, Cost, Rows);
      return;
    }
    for (int Y = Target.Top; Y < Target.Bottom; ++Y) {
      if (!Progress.Step(Y - Target.Top)) return;
      Row(Y);
    }
  });
}
