// Encoding and decoding the 6000 x 4000 photo-like fixture as JPEG (quality
// 90, 4:2:0), PNG (the picture's default options) and BMP: through the
// picture classes, and through the load and save chain the open and save
// commands use (the bitmap the document keeps, from the file and back).
// Files go to a temporary folder; encoding includes the safe write to disk.
// The load chain also opens a photograph as another program writes it: a
// noisier picture of the same size, saved by libpng at zlib's default level
// with its adaptive choice among all five row filters.
//
// The Yardstick family times the same work done by libvips's `vips` and
// ImageMagick's `convert` on one thread, when they are installed, for the
// comparison figures: the command's own start-up (the same command on a
// 16 x 16 image) is taken off each run. Neither installed: those lines say
// they were skipped. The Peers family times the heavy commands that run on
// every core (Gaussian blur sigma 20, Lanczos 3 to half and double size,
// rotation by 30 degrees) with both tools at their default concurrency, each
// reading its own mapped format (a .v file, an .mpc pixel cache).
#include "BenchFixture.h"

#include "files/BmpFile.h"
#include "files/BmpOE2.h"
#include "files/MyJpegImage.h"
#include "files/MyPngImage.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir Dir;
  return Dir;
}

QString FixtureFile(const char* Name) { return Folder().filePath(Name); }

void SetPixels(benchmark::State& State) {
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * BenchWidth * BenchHeight);
}

// A photograph as a camera and another program leave it: a smooth colour
// field with detail at every scale (value noise of five octaves, the finest
// 4 pixels apart, as a picture enlarged four times) and sensor noise of
// about 6 levels on every channel of every pixel. It deflates to some 60 %,
// as the photographs users open do; the same bytes every run.
void MakePhotograph(TBitmap& B) {
  B.SetPixelFormat(pf24bit);
  B.SetSize(BenchWidth, BenchHeight);
  uint32_t Seed = 20240607;
  const auto Next = [&Seed] {
    Seed = Seed * 1664525u + 1013904223u;
    return Seed;
  };
  struct TOctave {
    int Step;
    double Amplitude;
    int Columns;
    std::vector<float> Grid; // 3 channels per node
  };
  std::vector<TOctave> Octaves;
  for (const auto& [Step, Amplitude] : {std::pair{1024, 70.0}, {256, 40.0}, {64, 22.0}, {16, 12.0}, {4, 7.0}}) {
    TOctave O{Step, Amplitude, BenchWidth / Step + 2, {}};
    const int Rows = BenchHeight / Step + 2;
    O.Grid.resize(size_t(O.Columns) * size_t(Rows) * 3);
    for (float& V : O.Grid) V = float(double(Next() >> 8) / double(1 << 24) * 2 - 1);
    Octaves.push_back(std::move(O));
  }
  std::vector<double> Field(size_t(BenchWidth) * 3);
  for (int Y = 0; Y < BenchHeight; ++Y) {
    std::fill(Field.begin(), Field.end(), 128.0);
    for (const TOctave& O : Octaves) {
      const int Row = Y / O.Step;
      const double Fy = double(Y % O.Step) / O.Step, Sy = Fy * Fy * (3 - 2 * Fy);
      const float* Top = &O.Grid[size_t(Row) * size_t(O.Columns) * 3];
      const float* Bottom = Top + size_t(O.Columns) * 3;
      for (int X = 0; X < BenchWidth; ++X) {
        const int Column = X / O.Step;
        const double Fx = double(X % O.Step) / O.Step, Sx = Fx * Fx * (3 - 2 * Fx);
        for (int C = 0; C < 3; ++C) {
          const size_t L = size_t(Column) * 3 + size_t(C), R = L + 3;
          const double Up = Top[L] + (Top[R] - Top[L]) * Sx, Down = Bottom[L] + (Bottom[R] - Bottom[L]) * Sx;
          Field[size_t(X) * 3 + size_t(C)] += O.Amplitude * (Up + (Down - Up) * Sy);
        }
      }
    }
    uint8_t* Out = B.ScanLine(Y);
    for (size_t I = 0; I < Field.size(); ++I) {
      // The sum of four uniform draws: near enough to a normal one.
      const uint32_t R = Next();
      const int Sum = int(R & 0xFF) + int(R >> 8 & 0xFF) + int(R >> 16 & 0xFF) + int(R >> 24) - 510;
      Out[I] = uint8_t(std::clamp(Field[I] + Sum * (6.0 / 147.8), 0.0, 255.0) + 0.5);
    }
  }
}

// The photograph as libpng writes it: zlib level 6, every row filter allowed.
void SavePhotographWithLibpng(const QString& FileName) {
  TBitmap Photo;
  MakePhotograph(Photo);
  FILE* F = std::fopen(QFile::encodeName(FileName).constData(), "wb");
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = png_create_info_struct(Png);
  if (!F || !Png || !Info) std::abort();
  if (setjmp(png_jmpbuf(Png))) std::abort();
  png_init_io(Png, F);
  png_set_IHDR(Png, Info, BenchWidth, BenchHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(Png, 6);
  png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_bgr(Png);
  png_write_info(Png, Info);
  for (int Y = 0; Y < BenchHeight; ++Y) png_write_row(Png, Photo.ScanLine(Y));
  png_write_end(Png, Info);
  png_destroy_write_struct(&Png, &Info);
  std::fclose(F);
}

// The photo saved once per process in each format, 300 dpi; the photograph
// of another program as "photograph.png".
QString PhotoFile(const char* Name) {
  const QString File = FixtureFile(Name);
  if (!QFile::exists(File)) {
    if (File.endsWith("photograph.png")) {
      SavePhotographWithLibpng(File);
    } else if (File.endsWith(".jpg")) {
      TMyJpegImage Jpeg;
      Jpeg.CompressionQuality = 90;
      Jpeg.Dpi = 300;
      Jpeg.SaveBitmapEx(File, BenchPhoto());
    } else if (File.endsWith(".png")) {
      TMyPngImage Png;
      Png.Assign(BenchPhoto());
      Png.SaveToFile(File);
    } else {
      SaveBitmapToBmpFile(File, BenchPhoto(), 300);
    }
  }
  return File;
}

// ---- The picture classes ----

void BM_JpegEncode(benchmark::State& State) {
  TMyJpegImage Jpeg;
  Jpeg.Assign(BenchPhoto());
  Jpeg.CompressionQuality = 90;
  for (auto _ : State) Jpeg.SaveToFileEx(FixtureFile("encode.jpg"));
  SetPixels(State);
}
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond);

void BM_JpegDecode(benchmark::State& State) {
  const QString File = PhotoFile("photo.jpg");
  const TBenchWorkers Workers(State, 0);
  for (auto _ : State) {
    TMyJpegImage Jpeg;
    Jpeg.LoadFromFile(File);
    benchmark::DoNotOptimize(Jpeg.Bitmap().ScanLine(0));
  }
  SetPixels(State);
}
BENCHMARK(BM_JpegDecode)->ArgsProduct({BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);

// range(0): the compression level (6, zlib's default, as the yardstick's;
// 7, the picture's default).
void BM_PngEncode(benchmark::State& State) {
  TMyPngImage Png;
  Png.Assign(BenchPhoto());
  Png.CompressionLevel = int(State.range(0));
  const TBenchWorkers Workers(State, 1);
  for (auto _ : State) Png.SaveToFile(FixtureFile("encode.png"));
  SetPixels(State);
}
BENCHMARK(BM_PngEncode)->ArgsProduct({{6, 7}, BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PngDecode(benchmark::State& State) {
  const QString File = PhotoFile("photo.png");
  const TBenchWorkers Workers(State, 0);
  for (auto _ : State) {
    TMyPngImage Png;
    Png.LoadFromFile(File);
    benchmark::DoNotOptimize(Png.ScanLine(0));
  }
  SetPixels(State);
}
BENCHMARK(BM_PngDecode)->ArgsProduct({BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BmpEncode(benchmark::State& State) {
  for (auto _ : State) SaveBitmapToBmpFile(FixtureFile("encode.bmp"), BenchPhoto(), 300);
  SetPixels(State);
}
BENCHMARK(BM_BmpEncode)->Unit(benchmark::kMillisecond);

void BM_BmpDecode(benchmark::State& State) {
  const QString File = PhotoFile("photo.bmp");
  for (auto _ : State) {
    TBitmap Bitmap;
    LoadBitmapFromBmpFile(File, Bitmap);
    benchmark::DoNotOptimize(Bitmap.ScanLine(0));
  }
  SetPixels(State);
}
BENCHMARK(BM_BmpDecode)->Unit(benchmark::kMillisecond);

// ---- The load and save chain ----
// range(0): 0 JPEG, 1 PNG, 2 BMP; loading also 3, the photograph another
// program wrote as PNG.

const char* const ChainFiles[] = {"photo.jpg", "photo.png", "photo.bmp", "photograph.png"};
const char* const ChainTargets[] = {"chain.jpg", "chain.png", "chain.bmp"};

// A memory figure of this process from /proc/self/status, in MB.
double StatusMB(const char* Key) {
  QFile Status("/proc/self/status");
  if (!Status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& Line : Status.readAll().split('\n'))
    if (Line.startsWith(Key)) return Line.mid(int(qstrlen(Key)) + 1).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}

// The counters: the bitmap's size and how far the peak of the resident
// memory rose above what the process held before the last load began.
void BM_LoadChain(benchmark::State& State) {
  const QString File = PhotoFile(ChainFiles[State.range(0)]);
  const TBenchWorkers Workers(State, 1);
  double PeakMB = 0, BitmapMB = 0;
  for (auto _ : State) {
    State.PauseTiming();
    QFile ClearRefs("/proc/self/clear_refs"); // "5" resets the peak
    if (ClearRefs.open(QIODevice::WriteOnly)) ClearRefs.write("5");
    ClearRefs.close();
    const double Before = StatusMB("VmRSS:");
    State.ResumeTiming();
    TBitmap Bitmap;
    QString Name = File;
    if (!LoadBitmapFromFile(Name, Bitmap, QString())) State.SkipWithError("the load failed");
    benchmark::DoNotOptimize(Bitmap.ScanLine(0));
    PeakMB = StatusMB("VmHWM:") - Before;
    BitmapMB = double(Bitmap.RowStride()) * Bitmap.Height() / (1 << 20);
  }
  State.counters["peak_mb"] = PeakMB;
  State.counters["bitmap_mb"] = BitmapMB;
  State.SetLabel(ChainFiles[State.range(0)]);
  SetPixels(State);
}
BENCHMARK(BM_LoadChain)->ArgsProduct({{0, 1, 2, 3}, BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SaveChain(benchmark::State& State) {
  TBitmap Bitmap;
  Bitmap.Assign(BenchPhoto());
  OptionsOE.XDpi = 300;
  const TBenchWorkers Workers(State, 1);
  for (auto _ : State)
    if (WriteImageFile(FixtureFile(ChainTargets[State.range(0)]), Bitmap) != iorDone)
      State.SkipWithError("the save failed");
  State.SetLabel(ChainTargets[State.range(0)]);
  SetPixels(State);
}
BENCHMARK(BM_SaveChain)->ArgsProduct({{0, 1, 2}, BenchWorkerCounts()})->UseRealTime()->Unit(benchmark::kMillisecond);
// The bytes of the bitmap copied once: what no codec can beat.
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// ---- Yardsticks ----

enum class TThreads { One, Default };

// Seconds of one run of Program with Arguments, on one thread or at the
// tool's default concurrency; negative when it cannot run or fails.
double RunSeconds(const QString& Program, const QStringList& Arguments, TThreads Threads = TThreads::One) {
  QProcess P;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  if (Threads == TThreads::One) {
    Env.insert("VIPS_CONCURRENCY", "1");
    Env.insert("MAGICK_THREAD_LIMIT", "1");
    Env.insert("OMP_NUM_THREADS", "1");
  }
  P.setProcessEnvironment(Env);
  const auto Start = std::chrono::steady_clock::now();
  P.start(Program, Arguments);
  if (!P.waitForFinished(-1) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The tiny image each tool's start-up is measured on.
QString TinyFile(const char* Name) {
  const QString File = FixtureFile(Name);
  if (!QFile::exists(File)) {
    TBitmap Tiny(16, 16, pf24bit, clGray);
    if (File.endsWith(".jpg")) {
      TMyJpegImage Jpeg;
      Jpeg.SaveBitmapEx(File, Tiny);
    } else if (File.endsWith(".png")) {
      TMyPngImage Png;
      Png.Assign(Tiny);
      Png.SaveToFile(File);
    } else {
      SaveBitmapToBmpFile(File, Tiny, 0);
    }
  }
  return File;
}

// Times Program on Arguments (%1 stands for the input, %2 for a scratch
// output name), less its time on the tiny image Tiny.
void TimeTool(benchmark::State& State, const char* Program, const QString& Input, const QString& Tiny,
              const QStringList& Arguments, const QString& Output, TThreads Threads = TThreads::One) {
  const QString Path = QStandardPaths::findExecutable(Program);
  if (Path.isEmpty()) {
    State.SkipWithError((std::string(Program) + " is not installed").c_str());
    return;
  }
  const auto Fill = [&](const QString& In) {
    QStringList A;
    for (const QString& S : Arguments) A << QString(S).replace("%1", In).replace("%2", Output);
    return A;
  };
  for (auto _ : State) {
    const double Full = RunSeconds(Path, Fill(Input), Threads), Start = RunSeconds(Path, Fill(Tiny), Threads);
    if (Full < 0 || Start < 0) {
      State.SkipWithError((std::string(Program) + " failed").c_str());
      return;
    }
    State.SetIterationTime(std::max(Full - Start, 0.0));
  }
  SetPixels(State);
}

// vips: decoding into its average (every pixel read), encoding from its own
// mapped format, Lanczos 3 to half size.
void BM_VipsJpegDecode(benchmark::State& State) {
  TimeTool(State, "vips", PhotoFile("photo.jpg"), TinyFile("tiny.jpg"), {"avg", "%1"}, {});
}
// range(0): the load chain's file, 1 PNG or 3 the photograph another program
// wrote.
void BM_VipsPngDecode(benchmark::State& State) {
  TimeTool(State, "vips", PhotoFile(ChainFiles[State.range(0)]), TinyFile("tiny.png"), {"avg", "%1"}, {});
  State.SetLabel(ChainFiles[State.range(0)]);
}
// The vips image made from the BMP once, then JPEG at quality 90 with 4:2:0.
void BM_VipsJpegEncode(benchmark::State& State) {
  const QString Vips = FixtureFile("photo.v"), Tiny = FixtureFile("tiny.v");
  RunSeconds("vips", {"copy", PhotoFile("photo.bmp"), Vips});
  RunSeconds("vips", {"copy", TinyFile("tiny.bmp"), Tiny});
  TimeTool(State, "vips", Vips, Tiny, {"jpegsave", "%1", "%2", "--Q", "90", "--subsample-mode", "on"},
           FixtureFile("vips.jpg"));
}
// PNG at zlib's default level from the same mapped image.
void BM_VipsPngEncode(benchmark::State& State) {
  const QString Vips = FixtureFile("photo.v"), Tiny = FixtureFile("tiny.v");
  RunSeconds("vips", {"copy", PhotoFile("photo.bmp"), Vips});
  RunSeconds("vips", {"copy", TinyFile("tiny.bmp"), Tiny});
  TimeTool(State, "vips", Vips, Tiny, {"pngsave", "%1", "%2", "--compression", "6"}, FixtureFile("vips.png"));
}
void BM_VipsLanczosHalf(benchmark::State& State) {
  const QString Vips = FixtureFile("photo.v"), Tiny = FixtureFile("tiny.v");
  RunSeconds("vips", {"copy", PhotoFile("photo.bmp"), Vips});
  RunSeconds("vips", {"copy", TinyFile("tiny.bmp"), Tiny});
  TimeTool(State, "vips", Vips, Tiny, {"resize", "%1", "%2", "0.5", "--kernel", "lanczos3"}, FixtureFile("half.v"));
}
void BM_MagickJpegDecode(benchmark::State& State) {
  TimeTool(State, "convert", PhotoFile("photo.jpg"), TinyFile("tiny.jpg"), {"-limit", "thread", "1", "%1", "null:"},
           {});
}
void BM_MagickPngDecode(benchmark::State& State) {
  TimeTool(State, "convert", PhotoFile(ChainFiles[State.range(0)]), TinyFile("tiny.png"),
           {"-limit", "thread", "1", "%1", "null:"}, {});
  State.SetLabel(ChainFiles[State.range(0)]);
}
BENCHMARK(BM_VipsJpegDecode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsPngDecode)->Arg(1)->Arg(3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsJpegEncode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsPngEncode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsLanczosHalf)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagickJpegDecode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagickPngDecode)->Arg(1)->Arg(3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- Peers at their default concurrency ----

struct TPeerOperation {
  const char* Name;
  QStringList Vips, Magick;
};
const TPeerOperation PeerOperations[] = {
    {"Gaussian blur sigma 20", {"gaussblur", "%1", "%2", "20"}, {"%1", "-blur", "0x20", "null:"}},
    {"Lanczos 3 to 50%",
     {"resize", "%1", "%2", "0.5", "--kernel", "lanczos3"},
     {"%1", "-filter", "Lanczos", "-resize", "50%", "null:"}},
    {"Lanczos 3 to 200%",
     {"resize", "%1", "%2", "2", "--kernel", "lanczos3"},
     {"%1", "-filter", "Lanczos", "-resize", "200%", "null:"}},
    {"rotate 30 degrees", {"rotate", "%1", "%2", "30"}, {"%1", "-background", "white", "-rotate", "30", "null:"}},
    // The free rotation command smooths with a cubic kernel: the peers' own.
    {"rotate 30 degrees bicubic",
     {"rotate", "%1", "%2", "30", "--interpolate", "bicubic"},
     {"%1", "-background", "white", "-virtual-pixel", "background", "-interpolate", "Catrom", "+distort", "SRT", "30",
      "null:"}},
};

void BM_VipsPeers(benchmark::State& State) {
  const TPeerOperation& Op = PeerOperations[State.range(0)];
  const QString Vips = FixtureFile("photo.v"), Tiny = FixtureFile("tiny.v");
  RunSeconds("vips", {"copy", PhotoFile("photo.bmp"), Vips});
  RunSeconds("vips", {"copy", TinyFile("tiny.bmp"), Tiny});
  TimeTool(State, "vips", Vips, Tiny, Op.Vips, FixtureFile("peer.v"), TThreads::Default);
  State.SetLabel(Op.Name);
}
// ImageMagick 6's own program, not a wrapper that may stand in for it.
void BM_MagickPeers(benchmark::State& State) {
  const TPeerOperation& Op = PeerOperations[State.range(0)];
  const char* Program = QStandardPaths::findExecutable("convert-im6.q16").isEmpty() ? "convert" : "convert-im6.q16";
  const QString Cache = FixtureFile("photo.mpc"), Tiny = FixtureFile("tiny.mpc");
  RunSeconds(Program, {PhotoFile("photo.bmp"), Cache});
  RunSeconds(Program, {TinyFile("tiny.bmp"), Tiny});
  TimeTool(State, Program, Cache, Tiny, Op.Magick, {}, TThreads::Default);
  State.SetLabel(Op.Name);
}
BENCHMARK(BM_VipsPeers)->DenseRange(0, 4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagickPeers)->DenseRange(0, 4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
