// Opening a 24-megapixel TIFF (the 6000 x 4000 fixture, uncompressed and
// LZW) through FreeImage: as the editor does it, in the FreeImage host
// (the host started before the timing, as it is after the first file),
// and with the same pipeline run inside this process, as the editor did
// before the host: the difference is the cost of the process boundary.
#include "BenchFixture.h"

#include "files/FreeBitmap.h"
#include "files/FreeImage.h"
#include "files/FreeImageHost.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString FixtureFile(const char* Name) {
  static QTemporaryDir Folder;
  return Folder.filePath(Name);
}

const char* const TiffFiles[] = {"photo-none.tif", "photo-lzw.tif"};

// The fixture written once per format through the host.
QString TiffFile(int Index) {
  const QString File = FixtureFile(TiffFiles[Index]);
  if (!QFileInfo::exists(File)) {
    TFreeExtraData Extra;
    Extra.ImageFormat = fifTiff;
    Extra.IOFlag = Index == 0 ? TiffNone : TiffLzw;
    SaveFreeImageBitmap(File, BenchPhoto(), Extra);
  }
  return File;
}

bool Ready(benchmark::State& State) {
  if (IsFreeImageLoaded() || StartFreeImage(false)) return true;
  State.SkipWithError("no Plugins_64/FreeImage_64.lml beside the program");
  return false;
}

void BM_TiffThroughHost(benchmark::State& State) {
  if (!Ready(State)) return;
  const QString File = TiffFile(int(State.range(0)));
  for (auto _ : State) {
    TFreeBitmap Bitmap;
    Bitmap.InitLoadFormat(File);
    Bitmap.LoadFromFileEx(File, nullptr);
    benchmark::DoNotOptimize(Bitmap.ScanLine(0));
  }
  State.SetLabel(TiffFiles[State.range(0)]);
  SetBenchBytes(State);
}
BENCHMARK(BM_TiffThroughHost)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_TiffInProcess(benchmark::State& State) {
  if (!Ready(State)) return;
  const QString File = TiffFile(int(State.range(0)));
  for (auto _ : State) {
    TBitmap Bitmap;
    TFreeExtraData Extra;
    Extra.ImageFormat = fifTiff;
    TDecodedImage Decoded;
    if (!DecodeFreeImageFile(File, Decoded, Extra)) State.SkipWithError("the load failed");
    CopyRowsInto(Decoded.Rows(), Bitmap);
    benchmark::DoNotOptimize(Bitmap.ScanLine(0));
  }
  State.SetLabel(TiffFiles[State.range(0)]);
  SetBenchBytes(State);
}
BENCHMARK(BM_TiffInProcess)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
