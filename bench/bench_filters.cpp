// The hot filters over the whole 6000 x 4000 fixture: the Gaussian blur at
// four radii, the 3 x 3 sharpen convolution, the 5 x 5 median, the table
// tone curves, greyscale and hue shift, beside memcpy of the same bytes.
// scripts/bench-imagemagick times the same operations with ImageMagick.
#include "BenchFixture.h"

#include "filters/Blur24.h"
#include "filters/Convolution.h"
#include "filters/Filtres24.h"
#include "filters/MatrixConst.h"

#include <benchmark/benchmark.h>

namespace {

// The memcpy baseline is registered in this program too, so the filter times can be read against a
// plain copy of the same bytes.
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// Radius 60 has a standard deviation of 20 (the peers' sigma 20).
void BM_GaussianBlur(benchmark::State& State) {
  // The second argument is the index of the argument that holds the worker count. Here it is
  // range(1), because range(0) is the radius.
  const TBenchWorkers Workers(State, 1);
  const int Radius = static_cast<int>(State.range(0));
  RunOnBenchCopy(State, [Radius](TBitmap& B) { GaussianBlurRadius(B, Radius, WholeBitmapRect); });
}
// Every radius is crossed with every worker count; two counts would give eight runs. Real time is
// used because the CPU time of the calling thread alone would miss the work done on other workers.
BENCHMARK(BM_GaussianBlur)
    ->ArgsProduct({{2, 20, 60, 100}, BenchWorkerCounts()})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_BoxBlur(benchmark::State& State) {
  // As in the Gaussian case, range(1) is the worker count; radius 1 and radius 100 bracket the
  // cost.
  const TBenchWorkers Workers(State, 1);
  const int Radius = static_cast<int>(State.range(0));
  RunOnBenchCopy(State, [Radius](TBitmap& B) { BoxBlur(B, Radius, Radius, WholeBitmapRect); });
}
BENCHMARK(BM_BoxBlur)->ArgsProduct({{1, 100}, BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Sharpen3x3(benchmark::State& State) {
  // Index 0 here, because the worker counts are the only argument.
  const TBenchWorkers Workers(State, 0);
  RunOnBenchCopy(State, [](TBitmap& B) { ConvolveMatrix3x3(B, MatSharpen, 100, WholeBitmapRect); });
}
BENCHMARK(BM_Sharpen3x3)->ArgsProduct({BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Median5x5(benchmark::State& State) {
  const TBenchWorkers Workers(State, 0);
  // Radius 2 gives the 5 x 5 window, since 2 * 2 + 1 = 5.
  RunOnBenchCopy(State, [](TBitmap& B) { Median24(B, 2, WholeBitmapRect); });
}
BENCHMARK(BM_Median5x5)->ArgsProduct({BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Brightness(benchmark::State& State) {
  const TBenchWorkers Workers(State, 0);
  RunOnBenchCopy(State, [](TBitmap& B) { Brightness24(B, 30, WholeBitmapRect); });
}
BENCHMARK(BM_Brightness)->ArgsProduct({BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Contrast(benchmark::State& State) {
  const TBenchWorkers Workers(State, 0);
  RunOnBenchCopy(State, [](TBitmap& B) { Contrast24(B, 30, WholeBitmapRect); });
}
BENCHMARK(BM_Contrast)->ArgsProduct({BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);

// Different tables per channel.
void BM_LevelsRGB(benchmark::State& State) {
  const TBenchWorkers Workers(State, 0);
  RunOnBenchCopy(State, [](TBitmap& B) {
    // There are three groups of five values, one group per channel, so each channel builds its own
    // table.
    LevelsRGB24(B, 1.2, 10, 240, 0, 255, 0.9, 5, 250, 0, 255, 1.0, 20, 230, 10, 245, WholeBitmapRect);
  });
}
BENCHMARK(BM_LevelsRGB)->ArgsProduct({BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Grayscale(benchmark::State& State) {
  // This has no worker argument and no real-time flag, so it runs in one configuration only.
  RunOnBenchCopy(State, [](TBitmap& B) { Grayscale24(B, WholeBitmapRect); });
}
BENCHMARK(BM_Grayscale)->Unit(benchmark::kMillisecond);

void BM_HueShift(benchmark::State& State) {
  RunOnBenchCopy(State, [](TBitmap& B) { HueShift24(B, 40, WholeBitmapRect); });
}
BENCHMARK(BM_HueShift)->Unit(benchmark::kMillisecond);

} // namespace
