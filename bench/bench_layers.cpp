// The geometry of the whole image over its layers: a 6000 x 4000 image of
// five full-size layers, each with a grey mask, rotated by 30 degrees and
// scaled to half and one and a half times its size by the all-layer
// commands, the background transformed first as the image commands do.
#include "BenchFixture.h"

#include "document/Calque.h"
#include "raster/Rotation24.h"
#include "raster/TransformFunc.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

constexpr int LayerCount = 5;

void BuildStack(TMyImageLayered& Image) {
  Image.AddBackground(&BenchImage(), nullptr, "#0");
  for (int L = 1; L < LayerCount; ++L)
    Image.AddLayer(&BenchImage(), &BenchMask(), {L * 10, L * 5}, 100, "#" + QString::number(L));
}

void SetBytes(benchmark::State& State) {
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * LayerCount *
                          static_cast<int64_t>(BenchImageBytes()));
}

// Times Change on a freshly built stack each iteration; building and
// freeing the stack are left out of the timing.
template <class F> void TimeOnFreshStack(benchmark::State& State, F Change) {
  std::unique_ptr<TMyImageLayered> Built;
  for (auto _ : State) {
    State.PauseTiming();
    Built.reset();
    Built = std::make_unique<TMyImageLayered>();
    BuildStack(*Built);
    State.ResumeTiming();
    Change(*Built);
    benchmark::ClobberMemory();
  }
  SetBytes(State);
}

// The background's result made by Transform from a copy, the layers'
// results by Follow on it, then all swapped in, as the image commands do.
template <class T, class L> void ChangeAll(TMyImageLayered& Image, T Transform, L Follow) {
  TLayersChange Change(Image);
  TBitmap Bkg, Mask;
  Bkg.Assign(Image.Layers()[0].Bitmap());
  Transform(Bkg);
  const int NewWidth = Bkg.Width(), NewHeight = Bkg.Height();
  Change.Add(0, Bkg, Mask, {0, 0});
  Follow(Change, NewWidth, NewHeight);
  Change.MakeRoom();
  Change.SwapIn();
}

void BM_RotateAllLayers(benchmark::State& State) {
  TimeOnFreshStack(State, [](TMyImageLayered& Image) {
    ChangeAll(
        Image, [](TBitmap& Bkg) { RotateBitmapAngle(Bkg, 30, true, clWhite, amBilinear); },
        [](TLayersChange& Change, int W, int H) { RotateAllLayers(Change, 30, BenchWidth, BenchHeight, W, H); });
  });
}
BENCHMARK(BM_RotateAllLayers)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ScaleAllLayers(benchmark::State& State) {
  const double F = State.range(0) / 100.0;
  TimeOnFreshStack(State, [F](TMyImageLayered& Image) {
    ChangeAll(
        Image,
        [F](TBitmap& Bkg) {
          TBitmap NoMask;
          ScaleBitmapAndMask(static_cast<int>(BenchWidth * F), static_cast<int>(BenchHeight * F), 5, nullptr, nullptr,
                             Bkg, NoMask);
        },
        [F](TLayersChange& Change, int, int) { ScaleAllLayers(Change, F, F); });
  });
}
BENCHMARK(BM_ScaleAllLayers)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
