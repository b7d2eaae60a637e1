// The PNG writer's filtered bands and compressed chunks, and the reader's
// chunks inflated apart: the same file at one worker and at several, read
// back to the same rows (also run under ThreadSanitizer by `make tsan`).
#include "files/MyPngImage.h"
#include "platform/WorkerPool.h"
#include "support/ImageCompare.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PngImageData, SameFileAtAnyWorkerCountAndReadBackInChunks) {
  struct TWorkersBack {
    ~TWorkersBack() { SetWorkerCount(0); }
  } Back;
  QTemporaryDir Dir;
  TBitmap Image(1211, 907, pf24bit, clBlack);
  for (int Y = 0; Y < Image.Height(); ++Y)
    for (int X = 0; X < 3 * Image.Width(); ++X) Image.ScanLine(Y)[X] = uint8_t((X * 7 + Y * 3) / 5 + (X * Y) % 5);
  QByteArray Files[2];
  for (int I = 0; I < 2; ++I) {
    SetWorkerCount(I == 0 ? 1 : 7);
    TMyPngImage Png;
    Png.Filters = PngFilterAll;
    Png.SaveBitmap(Dir.filePath("p.png"), Image);
    QFile F(Dir.filePath("p.png"));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    Files[I] = F.readAll();
  }
  EXPECT_EQ(Files[0], Files[1]);
  TMyPngImage Read;
  Read.LoadFromFile(Dir.filePath("p.png"));
  EXPECT_IMAGES_MATCH(Read, Image);
}

} // namespace
