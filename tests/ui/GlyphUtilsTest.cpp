#include "ui/GlyphUtils.h"

#include "raster/Pixels.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A transparent Size x Size image with an opaque square of Color.
QImage Square(int Size, QRect Block, QColor Color) {
  QImage Image(Size, Size, QImage::Format_ARGB32);
  Image.fill(Qt::transparent);
  QPainter(&Image).fillRect(Block, Color);
  return Image;
}

} // namespace

TEST(GlyphUtils, MaskToAlpha32BlacksOutTheTransparentPixels) {
  TBitmap Src(3, 1, pf24bit, RGB(10, 20, 30)), Mask(3, 1, pf24bit, clBlack), Dst;
  RowOf(Mask, 0)[0] = {255, 255, 255};
  RowOf(Mask, 0)[1] = {100, 100, 100};
  MaskToAlpha32(Src, Mask, Dst);
  ASSERT_EQ(Dst.PixelFormat(), pf32bit);
  const uint8_t* P = Dst.ScanLine(0);
  const uint8_t Expected[] = {0, 0, 0, 0, 30, 20, 10, 155, 30, 20, 10, 255}; // B, G, R, A
  for (int I = 0; I < 12; ++I) EXPECT_EQ(P[I], Expected[I]) << I;
}

TEST(GlyphUtils, AllKeyImageIsFullyTransparentInBothLists) {
  QImage Empty(16, 16, QImage::Format_ARGB32);
  Empty.fill(Qt::transparent);
  const QImage List[] = {Empty};
  for (const bool Shadow : {false, true}) {
    const TImageList Lists[] = {MakeScaledImageList(List, 24, clBlack, Shadow),
                                MakeDisabledImageList(List, 24, clBlack, clWhite, 40, 20, Shadow)};
    for (const TImageList& L : Lists) {
      ASSERT_EQ(L.size(), 1u);
      ASSERT_EQ(L[0].size(), QSize(24, 24));
      for (int Y = 0; Y < 24; ++Y)
        for (int X = 0; X < 24; ++X) ASSERT_EQ(L[0].pixel(X, Y), 0u) << X << "," << Y << " shadow " << Shadow;
    }
  }
}

TEST(GlyphUtils, ShadowGivesTheEdgeBelowAndRightALittleOpacity) {
  const QImage List[] = {Square(16, QRect(4, 4, 6, 6), Qt::red)};
  const TImageList Plain = MakeScaledImageList(List, 16, clBlack, false);
  const TImageList Shadowed = MakeScaledImageList(List, 16, clBlack, true);
  // The block itself is opaque red in both.
  EXPECT_EQ(Plain[0].pixel(6, 6), qRgba(255, 0, 0, 255));
  EXPECT_EQ(Shadowed[0].pixel(6, 6), qRgba(255, 0, 0, 255));
  // Just right of it and just below it: transparent, or a faint shadow.
  for (const QPoint P : {QPoint(10, 6), QPoint(6, 10), QPoint(10, 10)}) {
    EXPECT_EQ(qAlpha(Plain[0].pixel(P)), 0) << P.x() << "," << P.y();
    EXPECT_GT(qAlpha(Shadowed[0].pixel(P)), 30) << P.x() << "," << P.y();
    EXPECT_LT(qAlpha(Shadowed[0].pixel(P)), 80) << P.x() << "," << P.y();
  }
  // Left of it and above it nothing changes.
  EXPECT_EQ(qAlpha(Shadowed[0].pixel(3, 6)), 0);
  EXPECT_EQ(qAlpha(Shadowed[0].pixel(6, 3)), 0);
}

TEST(GlyphUtils, DisabledLookIsTintedGreyAndIndicesChooseTheImages) {
  const QImage List[] = {Square(16, QRect(0, 0, 16, 16), Qt::blue), Square(16, QRect(0, 0, 16, 16), Qt::red),
                         Square(16, QRect(0, 0, 16, 16), Qt::green)};
  const int Indices[] = {1, 7, 0};
  const TImageList Scaled = MakeScaledImageList(List, 16, clBlack, false, Indices);
  ASSERT_EQ(Scaled.size(), 2u); // 7 is not in the list
  EXPECT_EQ(Scaled[0].pixel(8, 8), qRgba(255, 0, 0, 255));
  EXPECT_EQ(Scaled[1].pixel(8, 8), qRgba(0, 0, 255, 255));
  // Red: grey (0 + 0 + 255) div 3 = 85; lightened 20 %: 85 + 170 x 20 div
  // 100 = 119; then half way to white: 119 + 136 x 50 div 100 = 187.
  const TImageList Disabled = MakeDisabledImageList(List, 16, clBlack, clWhite, 50, 20, false, Indices);
  ASSERT_EQ(Disabled.size(), 2u);
  EXPECT_EQ(Disabled[0].pixel(8, 8), qRgba(187, 187, 187, 255));
  EXPECT_EQ(MakeScaledImageList(List, 16, clBlack, false).size(), 3u);
}
