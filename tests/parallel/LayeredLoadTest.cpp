// A layered file loads to the same layers at one worker, each block inflated
// as it is read, and at several, the blocks of every record inflated together
// on the pool: blocks of several chunks, masks, and layers without blocks.
#include "document/LayerStream.h"
#include "document/MyImageLayered.h"
#include "platform/WorkerPool.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TWorkersBack {
  ~TWorkersBack() { SetWorkerCount(0); }
};

// Smooth fields with a little noise: Huffman-coded chunks, as photos give.
void Field(TBitmap& B, int W, int H, unsigned Seed) {
  B.Assign(TBitmap(W, H, pf24bit, clBlack));
  unsigned Noise = Seed;
  for (int Y = 0; Y < H; ++Y) {
    uint8_t* Row = B.ScanLine(Y);
    for (int X = 0; X < W; ++X) {
      Noise = Noise * 1664525u + 1013904223u;
      const int N = int(Noise >> 29);
      Row[3 * X] = uint8_t(X * 255 / W + N);
      Row[3 * X + 1] = uint8_t(Y * 200 / H + N);
      Row[3 * X + 2] = uint8_t((X / 37 + Y / 23) % 2 * 90 + N);
    }
  }
}

// A grey mask: the same value in the three bytes of each pixel.
void Grey(TBitmap& B, int W, int H) {
  B.Assign(TBitmap(W, H, pf24bit, clBlack));
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      uint8_t* P = B.ScanLine(Y) + 3 * X;
      P[0] = P[1] = P[2] = uint8_t((X * 3 + Y) % 256);
    }
}

} // namespace

TEST(LayeredLoad, SameLayersAtAnyWorkerCount) {
  const TWorkersBack Back;
  TBitmap Bkg, BkgMask, Top, TopMask;
  Field(Bkg, 1100, 700, 1);
  Grey(BkgMask, 1100, 700);
  Field(Top, 901, 433, 2);
  Grey(TopMask, 901, 433);
  TMyImageLayered Image;
  Image.AddBackground(&Bkg, &BkgMask, "Fond");
  Image.AddLayer(&Top, &TopMask, {31, 17}, 70, "Top");
  Image.AddLayerColor(0x336699, 40, false, "Colour");
  Image.AddLayerAdjust(TAdjustLayerInfos{10, 0, 5, 0, -5, 20, 1.2}, 90, "Adjust");
  TMemoryStream Saved;
  Image.SaveToStream(Saved);

  std::vector<uint8_t> AtOne;
  for (const int Workers : {1, 2, 7}) {
    SetWorkerCount(Workers);
    Saved.Seek(0);
    TMyImageLayered Read;
    Read.LoadFromStream(Saved);
    ASSERT_EQ(Read.Layers().Count(), 4) << Workers;
    EXPECT_FALSE(Read.Modified) << Workers;
    EXPECT_IMAGES_MATCH(Read.Layers()[0].Bitmap(), Bkg);
    EXPECT_IMAGES_MATCH(Read.Layers()[0].Mask(), BkgMask);
    EXPECT_IMAGES_MATCH(Read.Layers()[1].Bitmap(), Top);
    EXPECT_IMAGES_MATCH(Read.Layers()[1].Mask(), TopMask);
    // Everything else the records hold, as the writer gives it back.
    TMemoryStream Again;
    Read.SaveToStream(Again);
    if (AtOne.empty())
      AtOne = Again.Data();
    else
      EXPECT_EQ(Again.Data(), AtOne) << Workers;
  }
}
