// Layer geometry: drawing through a transformation, applying one to a bitmap
// and its mask, scaling with bleeding, flips, crops and mask tests.
#include "raster/TransformFunc.h"

#include "ProgressTestSupport.h"
#include "raster/Bitmap24.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace {

// The colour encodes its position: red X, green Y, blue 100 + X + 10 * Y. For example, (2, 6)
// gives (2, 6, 162), so for the small sizes used here a pixel's source can be read back from its
// colour.
TRGB Code(int X, int Y) { return {uint8_t(X), uint8_t(Y), uint8_t(100 + X + 10 * Y)}; }

// The black fill is fully overwritten; it only sets the size and the format.
void Coded(TBitmap& B, int W, int H) {
  NewBitmap24(B, W, H, clBlack);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) RowOf(B, Y)[X] = Code(X, Y);
}

// Serves both as a background (grey 7 marks untouched pixels) and as a mask, where 0 is opaque and
// 255 transparent, as SmallHelpers shows.
void Uniform(TBitmap& B, int W, int H, int V) { NewBitmap24(B, W, H, RGB(V, V, V)); }

// Maps the W x H source rectangle onto itself moved by whole pixels (DX, DY), with no resampling
// between pixels.
TAffineTransformation Translation(int W, int H, int DX, int DY) {
  TAffineTransformation T;
  T.SetSrcRect({0, 0, W, H});
  T.Translate(DX, DY);
  return T;
}

} // namespace

using TransformFuncTest = TProgressFixture;

// A whole-pixel move must reproduce the source exactly in every antialias mode; the 10 x 10 block
// lands on X 5..14, Y 3..12 and everything else keeps grey 7.
TEST_F(TransformFuncTest, ATranslationIsCopiedWhateverTheMode) {
  for (TAntialiasMode Mode : {amNearest, amBilinear, amBicubic}) {
    TBitmap Src, Dst;
    Coded(Src, 10, 10);
    Uniform(Dst, 30, 30, 7);
    TAffineTransformation T = Translation(10, 10, 5, 3);
    DrawTransformed(Src, Dst, T, Mode, clNone);
    for (int Y = 0; Y < 30; ++Y)
      for (int X = 0; X < 30; ++X) {
        // For example, (5, 3) holds Code(0, 0) and (14, 12) holds Code(9, 9).
        const bool In = X >= 5 && X < 15 && Y >= 3 && Y < 13;
        ASSERT_EQ(Px(Dst, X, Y), In ? Code(X - 5, Y - 3) : Grey(7)) << X << ", " << Y << " mode " << int(Mode);
      }
  }
}

// The turned picture, moved to (100, 100), has bounds entirely outside the 20 x 20 destination, so
// nothing is drawn and no progress pass even begins.
TEST_F(TransformFuncTest, BoundsOutsideTheDestinationDrawNothingWithoutProgress) {
  TCancelAt Sink(0);
  Install(Sink);
  TBitmap Src, Dst, Before;
  Coded(Src, 10, 10);
  Uniform(Dst, 20, 20, 7);
  Before.Assign(Dst);
  TAffineTransformation T;
  T.SetSrcRect({0, 0, 10, 10});
  T.Rotate(4.5, 4.5, 30);
  T.Translate(100, 100);
  DrawTransformed(Src, Dst, T, amBicubic, clNone);
  EXPECT_IMAGES_MATCH(Dst, Before);
  EXPECT_EQ(Sink.Begins, 0);
}

// A 90-degree turn about the centre (1.5, 1.5) keeps the picture on its own 4 x 4 cells, and the
// move by 4 places it at 4..7. For example, destination (4, 4) holds Code(3, 0).
TEST_F(TransformFuncTest, AQuarterTurnMapsEveryPixelAndLeavesTheRest) {
  TCancelAt Sink(0);
  Install(Sink);
  TBitmap Src, Dst;
  Coded(Src, 4, 4);
  Uniform(Dst, 12, 12, 7);
  TAffineTransformation T;
  T.SetSrcRect({0, 0, 4, 4});
  T.Rotate(1.5, 1.5, 90); // anticlockwise on screen
  T.Translate(4, 4);
  DrawTransformed(Src, Dst, T, amBilinear, clNone);
  EXPECT_EQ(Sink.Begins, 1);
  for (int Y = 4; Y < 8; ++Y)
    for (int X = 4; X < 8; ++X) EXPECT_EQ(Px(Dst, X, Y), Code(3 - (Y - 4), X - 4)) << X << ", " << Y;
  // Beyond the bounds nothing is visited.
  EXPECT_EQ(Px(Dst, 1, 1), Grey(7));
  // (10, 6) lies to the right of the bounds, on a row that crosses them.
  EXPECT_EQ(Px(Dst, 10, 6), Grey(7));
}

// With the cancel flag already raised, the destination stays unchanged, even though a fill colour
// is given.
TEST_F(TransformFuncTest, ACancelAtTheStartDrawsNothing) {
  TCancelAt Sink(0);
  Install(Sink);
  ProgressCancelled = true;
  TBitmap Src, Dst, Before;
  Coded(Src, 10, 10);
  Uniform(Dst, 20, 20, 7);
  Before.Assign(Dst);
  TAffineTransformation T;
  T.SetSrcRect({0, 0, 10, 10});
  T.Rotate(4.5, 4.5, 30);
  DrawTransformed(Src, Dst, T, amBilinear, clWhite);
  EXPECT_IMAGES_MATCH(Dst, Before);
}

// After the call the bounds start at the origin, and the bitmap and mask both take the bounds'
// size. Mask pixels with blue 255 are fully transparent, and the bitmap under them must be white.
TEST_F(TransformFuncTest, TransformBitmapAndMaskMovesToTheOriginAndWhitensOutside) {
  TBitmap Bmp, Mask;
  Coded(Bmp, 10, 6);
  Uniform(Mask, 10, 6, 0);
  TAffineTransformation T;
  T.SetSrcRect({0, 0, 10, 6});
  T.Rotate(4.5, 2.5, 45);
  T.Translate(50, 60);
  TransformBitmapAndMask(Bmp, Mask, T);
  EXPECT_EQ(T.GetBounds().TopLeft(), TPoint(0, 0));
  ASSERT_EQ(Bmp.Width(), T.GetBounds().Right);
  ASSERT_EQ(Mask.Width(), Bmp.Width());
  ASSERT_EQ(Mask.Height(), Bmp.Height());
  // Corners of the bounds lie outside the turned picture: transparent and
  // white; the centre is opaque. Every fully transparent pixel is white.
  EXPECT_EQ(Px(Mask, 0, 0), Grey(255));
  // The centre of the bounds falls inside the turned picture, so it is opaque.
  EXPECT_EQ(Px(Mask, Mask.Width() / 2, Mask.Height() / 2), Grey(0));
  for (int Y = 0; Y < Bmp.Height(); ++Y)
    for (int X = 0; X < Bmp.Width(); ++X)
      if (Px(Mask, X, Y).Blue == 255) {
        ASSERT_EQ(Px(Bmp, X, Y), Grey(255)) << X << ", " << Y;
      }
  EXPECT_EQ(ProgressPasses, 1);
}

// With an empty mask a new opaque mask of the bitmap's size is made. The whole-pixel move is taken
// back to the origin, so (4, 2) keeps Code(4, 2).
TEST_F(TransformFuncTest, TransformBitmapAndMaskGivesAnUnmaskedBitmapAMask) {
  TBitmap Bmp, Mask;
  Coded(Bmp, 5, 5);
  TAffineTransformation T = Translation(5, 5, 3, 3);
  TransformBitmapAndMask(Bmp, Mask, T);
  ASSERT_EQ(Mask.Width(), 5);
  EXPECT_TRUE(IsMaskOpaque(Mask));
  EXPECT_EQ(Px(Bmp, 4, 2), Code(4, 2));
}

// Pins the bleed radius for scaling 100 x 100 to each size; no scaling gives 0, and 1 x 1 gives
// 77.
TEST(TransformFuncRules, BleedRadiusByTheScale) {
  struct Case {
    int W, H, Radius;
  };
  for (const Case& C : {Case{150, 80, 2}, {1000, 1000, 2}, {1, 1, 77}, {100, 100, 0}, {50, 100, 2}, {100, 30, 4}})
    EXPECT_EQ(ScaleBleedRadius(100, 100, C.W, C.H), C.Radius) << C.W << " x " << C.H;
}

TEST(TransformFuncRules, ScalingByTheKindOfMask) {
  TBitmap Bmp, Mask;
  Coded(Bmp, 8, 8);
  Uniform(Mask, 8, 8, 0);
  // An all-opaque mask gives a new all-opaque mask of the new 16 x 4 size rather than a stretched
  // copy.
  ScaleBitmapAndMask(16, 4, 5, nullptr, nullptr, Bmp, Mask);
  EXPECT_EQ(Bmp.Width(), 16);
  ASSERT_EQ(Mask.Width(), 16);
  ASSERT_EQ(Mask.Height(), 4);
  EXPECT_TRUE(IsMaskOpaque(Mask));

  TBitmap NoMask;
  Coded(Bmp, 8, 8);
  // With no mask only the bitmap is scaled: halving 8 x 8 to 4 x 4 puts source (2, 6) at (1, 3),
  // twice the coordinates, and the mask stays empty.
  ScaleBitmapAndMask(4, 4, 0, nullptr, nullptr, Bmp, NoMask);
  EXPECT_EQ(Bmp.Width(), 4);
  EXPECT_EQ(Px(Bmp, 1, 3), Code(2, 6));
  EXPECT_TRUE(NoMask.Empty());

  // A real mask is stretched; colours under transparent pixels are bled.
  Coded(Bmp, 4, 4);
  Uniform(Mask, 4, 4, 0);
  // Column 3 is transparent. After stretching to 8 x 8 it covers columns 6..7, so (7, 7) is
  // transparent and (0, 0) stays opaque.
  for (int Y = 0; Y < 4; ++Y) RowOf(Mask, Y)[3] = Grey(255);
  ScaleBitmapAndMask(8, 8, 0, nullptr, nullptr, Bmp, Mask);
  EXPECT_EQ(Px(Mask, 7, 7), Grey(255));
  EXPECT_EQ(Px(Mask, 0, 0), Grey(0));
  // Column 3 took a colour from the ring at distance 2: for row 0 the last
  // finder is k = 2, on the left side, (1, 2).
  EXPECT_EQ(Px(Bmp, 7, 0), Code(1, 2));
}

// With a separate source, the case follows the destination mask: none
// scales the bitmap alone (no bleeding, the mask stays empty), an opaque one
// becomes a new opaque mask of the new size, any other takes the source mask
// stretched.
TEST(TransformFuncRules, ScalingCaseFollowsTheDestinationMask) {
  enum TKind { None, Opaque, Partial };
  struct TCase {
    const char* Name;
    TKind SrcMask, DstMask;
    TKind Result;
  };
  // None leaves the mask empty, Opaque is all 0, and Partial makes column 3 transparent.
  const auto MaskOf = [](TBitmap& M, TKind Kind) {
    if (Kind == None) return;
    Uniform(M, 4, 4, 0);
    if (Kind == Partial)
      for (int Y = 0; Y < 4; ++Y) RowOf(M, Y)[3] = Grey(255);
  };
  for (const TCase& C : {TCase{"partial source, no target mask", Partial, None, None},
                         TCase{"partial source, opaque target mask", Partial, Opaque, Opaque},
                         TCase{"opaque source, partial target mask", Opaque, Partial, Opaque},
                         TCase{"partial source, partial target mask", Partial, Partial, Partial}}) {
    SCOPED_TRACE(C.Name);
    TBitmap SrcBmp, SrcMask, DstBmp, DstMask;
    Coded(SrcBmp, 4, 4);
    MaskOf(SrcMask, C.SrcMask);
    MaskOf(DstMask, C.DstMask);
    // The separate source is read through pointers, and the results go into DstBmp and DstMask.
    ScaleBitmapAndMask(8, 8, 0, &SrcBmp, &SrcMask, DstBmp, DstMask);
    ASSERT_EQ(DstBmp.Width(), 8);
    if (C.Result == None) {
      EXPECT_TRUE(DstMask.Empty());
    } else {
      ASSERT_EQ(DstMask.Width(), 8);
      ASSERT_EQ(DstMask.Height(), 8);
      // (7, 7) lies under source column 3, so it is transparent only when the source's partial
      // mask is stretched; (5, 5) is opaque in every case.
      EXPECT_EQ(Px(DstMask, 7, 7), Grey(C.Result == Partial ? 255 : 0));
      EXPECT_EQ(Px(DstMask, 5, 5), Grey(0));
    }
    // Colours are bled (column 3 takes (1, 2) on row 0) only in the last case.
    EXPECT_EQ(Px(DstBmp, 7, 0), C.DstMask == Partial && C.SrcMask == Partial ? Code(1, 2) : Code(3, 0));
  }
}

// Every pixel is transparent except (1, 0), which is opaque, and (3, 3), which is partly opaque at
// 100; each of these counts as a colour source for the radius-1 bleed.
TEST(TransformFuncRules, BleedTakesTheLastRingNeighbourFound) {
  TBitmap Bmp, Mask;
  Coded(Bmp, 5, 5);
  Uniform(Mask, 5, 5, 255);
  RowOf(Mask, 0)[1] = Grey(0);
  RowOf(Mask, 3)[3] = Grey(100);
  BleedColorsIntoTransparent(Bmp, Mask, 1, WholeBitmapRect);
  // (2, 2): ring 1 holds (3, 3) (k = 1, lower row) but not (1, 0).
  EXPECT_EQ(Px(Bmp, 2, 2), Code(3, 3));
  // (2, 1): (1, 0) is on its upper row at k = -1, (3, 3) is not on the ring.
  EXPECT_EQ(Px(Bmp, 2, 1), Code(1, 0));
  // Sources keep their colour; far pixels keep theirs.
  EXPECT_EQ(Px(Bmp, 1, 0), Code(1, 0));
  // (0, 4) has no source within radius 1, so it keeps its own colour.
  EXPECT_EQ(Px(Bmp, 0, 4), Code(0, 4));
  // Radius 0 and a mask of another size do nothing.
  TBitmap Small;
  Uniform(Small, 2, 2, 255);
  Coded(Bmp, 5, 5);
  // A 2 x 2 mask does not match the 5 x 5 bitmap, so nothing happens; radius 0 does nothing
  // either, which (2, 2) keeping Code(2, 2) confirms for both calls.
  BleedColorsIntoTransparent(Bmp, Small, 1, WholeBitmapRect);
  BleedColorsIntoTransparent(Bmp, Mask, 0, WholeBitmapRect);
  EXPECT_EQ(Px(Bmp, 2, 2), Code(2, 2));
}

// Each code from 0 to 5 is applied to a 3 x 2 bitmap. Codes 2 and 3 swap width and height, and
// code 5 leaves the old top-left pixel in place.
TEST(TransformFuncRules, FlipRotateCodes) {
  struct Case {
    int Code;
    int W, H;
    TPoint WhereOld; // where the old top-left pixel lands
  };
  for (const Case& C : {Case{0, 3, 2, {0, 1}},
                        {1, 3, 2, {2, 0}},
                        {2, 2, 3, {1, 0}},
                        {3, 2, 3, {0, 2}},
                        {4, 3, 2, {2, 1}},
                        {5, 3, 2, {0, 0}}}) {
    TBitmap B;
    Coded(B, 3, 2);
    FlipRotateBitmap(B, C.Code);
    ASSERT_EQ(B.Width(), C.W) << C.Code;
    ASSERT_EQ(B.Height(), C.H) << C.Code;
    EXPECT_EQ(Px(B, C.WhereOld.X, C.WhereOld.Y), Code(0, 0)) << C.Code;
  }
  TBitmap Empty;
  // An empty bitmap stays empty and does not fail.
  FlipRotateBitmap(Empty, 2);
  EXPECT_TRUE(Empty.Empty());
}

// Only (1, 2) and (3, 3) are not fully transparent, so the crop keeps their 3 x 2 box. Pos moves
// by the box's top-left, (10 + 1, 20 + 2), so the pixels stay in the same place on screen; (3,
// 3)'s mask value 200 moves to (2, 1).
TEST(TransformFuncRules, AutoCropLayerKeepsThePixelsInPlace) {
  TBitmap Bmp, Mask;
  Coded(Bmp, 6, 5);
  Uniform(Mask, 6, 5, 255);
  RowOf(Mask, 2)[1] = Grey(0);
  RowOf(Mask, 3)[3] = Grey(200);
  TPoint Pos{10, 20};
  AutoCropLayer(Bmp, Mask, Pos);
  EXPECT_EQ(Pos, TPoint(11, 22));
  ASSERT_EQ(Bmp.Width(), 3);
  ASSERT_EQ(Bmp.Height(), 2);
  EXPECT_EQ(Px(Bmp, 0, 0), Code(1, 2));
  EXPECT_EQ(Px(Mask, 2, 1), Grey(200));

  // With an all-transparent mask the layer is left as it is, with its size and Pos unchanged.
  Uniform(Mask, 3, 2, 255);
  AutoCropLayer(Bmp, Mask, Pos);
  EXPECT_EQ(Pos, TPoint(11, 22));
  EXPECT_EQ(Bmp.Width(), 3);
}

TEST(TransformFuncRules, SmallHelpers) {
  TBitmap Mask, Empty;
  Uniform(Mask, 3, 3, 0);
  RowOf(Mask, 1)[2] = Grey(255);
  // 255 reads as transparent; coordinates outside the mask (X 3 in a 3-wide mask) and an empty
  // mask read as not transparent.
  EXPECT_TRUE(IsMaskPixelTransparent(Mask, 2, 1));
  EXPECT_FALSE(IsMaskPixelTransparent(Mask, 1, 1));
  EXPECT_FALSE(IsMaskPixelTransparent(Mask, 3, 1));
  EXPECT_FALSE(IsMaskPixelTransparent(Empty, 0, 0));
  EXPECT_FALSE(IsMaskOpaque(Mask));

  TBitmap Bmp;
  Coded(Bmp, 3, 3);
  // Only pixels transparent in the mask turn white.
  WhitenMaskedPixels(Bmp, Mask);
  EXPECT_EQ(Px(Bmp, 2, 1), Grey(255));
  EXPECT_EQ(Px(Bmp, 1, 1), Code(1, 1));

  // Grows the bitmap to 5 x 4 with the old picture placed at offset (2, 1); the new area is white.
  ExpandBitmap(Bmp, 5, 4, 2, 1);
  ASSERT_EQ(Bmp.Width(), 5);
  EXPECT_EQ(Px(Bmp, 2, 1), Code(0, 0));
  EXPECT_EQ(Px(Bmp, 0, 0), Grey(255));
  ExpandBitmap(Empty, 5, 5, 0, 0);
  EXPECT_TRUE(Empty.Empty());

  TBitmap Rgba;
  CombineToRGBA(Bmp, Mask, Rgba); // sizes differ: nothing
  EXPECT_TRUE(Rgba.Empty());
  Uniform(Mask, 5, 4, 55);
  CombineToRGBA(Bmp, Mask, Rgba);
  ASSERT_EQ(Rgba.PixelFormat(), pf32bit);
  // The fourth byte of pixel 2 in row 1 is 200, that is 255 - 55, so mask grey becomes the inverse
  // of the alpha.
  EXPECT_EQ(Rgba.ScanLine(1)[4 * 2 + 3], 200);
  TBitmap Back, BackMask;
  // Splitting gives 2 for this picture, and the mask it returns holds grey 55 again.
  EXPECT_EQ(SplitToBitmapAndMask(Rgba, Back, BackMask), 2);
  EXPECT_EQ(Px(BackMask, 0, 0), Grey(55));
}
