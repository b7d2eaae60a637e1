/*
 * Tests the composite filters against reference pipelines built from the shared convolution
 * helpers, or against properties that must hold on flat images and single lines. Local helpers
 * make flat 24-bit fixtures, weigh luminance, rebuild the edge mask from its kernel and count
 * pixels that differ from a colour. Tests whose filters draw random numbers pin the generator with
 * a TFixedRandomize that stays in force until the end of the test. The progress test installs a
 * global sink for its cases and must remove it before returning.
 */
#include "filters/FiltresComposes.h"

#include "FilterTestSupport.h"
#include "filters/MatrixConst.h"
#include "raster/FilterEvent.h"
#include "raster/RandomGen.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace FilterTest;

namespace {

// Sets the 24-bit format and size, then paints every pixel C; tests also call it to reset an image
// that is already in use.
void Flat(TBitmap& B, int W, int H, TRGB C) {
  B.SetPixelFormat(pf24bit);
  B.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) SetPx(B, X, Y, C);
}

// Truncating weighted sum over Blue, Green and Red; for example, pure blue 255 gives trunc(28.05)
// = 28.
int Lum(const TRGB& P) { return static_cast<int>(std::trunc((P.Blue * 0.11 + P.Green * 0.59) + P.Red * 0.3)); }

// The edge mask from its definition: the 5 x 5 Laplacian with centre
// Level - 33 at 100 %, negated, then grey or thresholded at 222.
void ReferenceEdgeMask(const TBitmap& Src, TBitmap& Expected, int Level, bool BlackWhite, const TRect& Rect) {
  TFilterMatrix M = MatrixFromRecord5x5(MatEdge5x5);
  // Only the centre weight depends on Level: 9 gives -24 and 0 gives -33.
  M.Cell(2, 2) = Level - 33;
  TBitmap Convolved;
  // Convolves only inside Rect, with the same 100 and 0 that the other tests pass as the
  // percentage and bias.
  ReferenceConvolve(Src, Convolved, M, 100, 0, Rect);
  ReferenceOver(Convolved, Expected, Rect, [&](TRGB& Out, int, int, const TRect&) {
    // Inverting before weighing makes a zero response white, which is why flat areas of the mask
    // come out white.
    const TRGB N{uint8_t(255 - Out.Blue), uint8_t(255 - Out.Green), uint8_t(255 - Out.Red)};
    const int L = Lum(N);
    // The threshold is strict: a luminance of exactly 222 still becomes black.
    Out = BlackWhite ? Grey(L > 222 ? 255 : 0) : Grey(L);
  });
}

int CountNot(const TBitmap& B, TRGB C) {
  int N = 0;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) N += Px(B, X, Y) != C;
  return N;
}

} // namespace

TEST(EdgeMask24, LevelsAreClampedToZeroToNine) {
  TBitmap Src, Mask, Expected;
  RandomImage(Src, 51, 30, 20);
  struct TCase {
    int Level, AsLevel;
    bool BlackWhite;
  };
  // Levels outside 0..9 must match the reference at the clamped level (12 as 9, -3 as 0), and
  // in-range levels must match as given; each case runs on the whole bitmap and on a
  // sub-rectangle.
  for (const TCase& K : {TCase{12, 9, false}, TCase{-3, 0, true}, TCase{7, 7, true}, TCase{4, 4, false}})
    for (const TRect& Rect : {WholeBitmapRect, TRect{3, 2, 25, 17}}) {
      EdgeMask24(Src, Mask, K.Level, K.BlackWhite, Rect);
      ReferenceEdgeMask(Src, Expected, K.AsLevel, K.BlackWhite, Rect);
      // ASSERT stops at the first mismatching case, and the message names the level that was
      // passed in, not the clamped one.
      ASSERT_IMAGES_MATCH(Mask, Expected) << "level " << K.Level;
    }
}

TEST(EdgeMask24, FlatAreasAreWhiteAndALineGivesDarkContours) {
  TBitmap Src, Mask;
  Flat(Src, 20, 20, Rgb(90, 120, 200));
  EdgeMask24(Src, Mask, 7, true, WholeBitmapRect);
  // No pixel of a flat source may differ from white, at any level.
  EXPECT_EQ(CountNot(Mask, Grey(255)), 0);
  // A vertical black line at column 10 gives the Laplacian a response on and beside that column
  // only.
  for (int Y = 0; Y < 20; ++Y) SetPx(Src, 10, Y, Grey(0));
  EdgeMask24(Src, Mask, 9, true, WholeBitmapRect);
  EXPECT_EQ(Px(Mask, 10, 5), Grey(0));
  // Column 2 lies outside the 5 x 5 reach of the line, so it stays white.
  EXPECT_EQ(Px(Mask, 2, 5), Grey(255));
}

TEST(UnsharpMask24, RadiusOrAmountZeroDoesNothingEvenWithPreSoften) {
  TBitmap Src, B;
  RandomImage(Src, 52, 20, 20);
  // Zero or negative radius or amount must be a no-op, even with softening and the final flag on.
  for (auto [Radius, Amount] : {std::pair{0, 100}, {3, 0}, {-1, 50}, {2, -5}}) {
    B.Assign(Src);
    UnsharpMask24(B, Radius, Amount, 0, true, WholeBitmapRect, true);
    EXPECT_IMAGES_MATCH(B, Src);
  }
}

TEST(UnsharpMask24, ConvolvesTheUnsharpKernelAfterTheOptionalSoftening) {
  TBitmap Src, B, Soft, Expected;
  RandomImage(Src, 53, 25, 19);
  TFilterMatrix Unsharp(3, 3);
  Unsharp.Values() = {0, -1, 0, -1, 5, -1, 0, -1, 0};
  const TRect R{2, 3, 22, 17};
  B.Assign(Src);
  // With radius 1 and no softening, the result must equal one pass of the 3 x 3 unsharp kernel,
  // with amount 150 and bias 4 passed straight to the reference.
  UnsharpMask24(B, 1, 150, 4, false, R, false);
  ReferenceConvolve(Src, Expected, Unsharp, 150, 4, R);
  EXPECT_IMAGES_MATCH(B, Expected);
  B.Assign(Src);
  UnsharpMask24(B, 1, 80, 0, true, R, false);
  // With softening on, the reference applies MatSoften at 100 and 0 first, then the unsharp kernel
  // at amount 80 on the softened image.
  ReferenceConvolve(Src, Soft, MatrixFromRecord3x3(MatSoften), 100, 0, R);
  ReferenceConvolve(Soft, Expected, Unsharp, 80, 0, R);
  EXPECT_IMAGES_MATCH(B, Expected);
}

TEST(MicroContrastAndRelief, OpacityZeroDoesNothingAndFlatAreasBarelyMove) {
  TBitmap Src, B;
  RandomImage(Src, 54, 20, 20);
  B.Assign(Src);
  MicroContrast24(B, 3, 0, true, WholeBitmapRect);
  // Opacity 0 in both filters must leave every pixel exactly as it was.
  Relief24(B, 2, true, 0, WholeBitmapRect);
  EXPECT_IMAGES_MATCH(B, Src);
  // Embossed flat grey is 128 everywhere: hard light with mid-grey keeps the
  // image within a level.
  Flat(Src, 20, 20, Rgb(30, 140, 220));
  B.Assign(Src);
  Relief24(B, 4, false, 100, WholeBitmapRect);
  // The tolerance of 1 allows for rounding in the hard-light blend with mid-grey.
  EXPECT_IMAGES_MATCH(B, Src, 1);
  for (int Y = 0; Y < 20; ++Y) SetPx(Src, 10, Y, Grey(0));
  B.Assign(Src);
  Relief24(B, 0, true, 100, WholeBitmapRect);
  // At least 40 differing pixels: the 20 line pixels plus at least as many relief pixels around
  // them.
  EXPECT_GE(CountNot(B, Rgb(30, 140, 220)), 20 + 20); // the line and its relief
}

TEST(RandomStrokes24, EarlierStrokesStartNewOnes) {
  TBitmap B;
  Flat(B, 30, 9, Grey(255));
  SetPx(B, 10, 4, Grey(0));
  RandomStrokes24(B, 4, 1, 0, 0, 10, clBlack, true, WholeBitmapRect);
  // The flat stroke through (10, 4) reaches 3 or 4 pixels each way; every
  // black pixel it leaves to the right starts a stroke of its own, so the
  // row is black to the right edge, and no other row is touched.
  for (int X = 7; X < 30; ++X) EXPECT_EQ(Px(B, X, 4), Grey(0)) << X;
  // Column 5 stays white, so the leftward reach from (10, 4) ends before it.
  EXPECT_EQ(Px(B, 5, 4), Grey(255));
  for (int Y = 0; Y < 9; ++Y)
    if (Y != 4)
      for (int X = 0; X < 30; ++X) ASSERT_EQ(Px(B, X, Y), Grey(255));
}

TEST(RandomStrokes24, RisingStrokesAndTheBrightnessRange) {
  TBitmap B;
  Flat(B, 20, 20, Grey(255));
  SetPx(B, 10, 10, Grey(0));
  RandomStrokes24(B, 2, 1, 0, 100, 200, clBlack, false, WholeBitmapRect);
  // The 100..200 brightness range excludes both 0 and 255, so no pixel starts a stroke and only
  // the seeded black pixel differs from white.
  EXPECT_EQ(CountNot(B, Grey(255)), 1); // neither black nor white is in range
  const TFixedRandomize Fixed(1);
  // The rectangle's bottom of 11 leaves out rows 11 and below, so the lower half of the rising
  // stroke is clipped.
  RandomStrokes24(B, 2, 1, 0, 0, 0, clRed, false, {0, 0, 20, 11});
  // From (8, 12) rising to (12, 8) through the black pixel: its upper half
  // stays inside the rect, anti-aliased.
  EXPECT_EQ(Px(B, 11, 9).Red, 255);
  EXPECT_LT(Px(B, 11, 9).Blue, 128);
  // (9, 11) lies on the clipped half of the stroke.
  EXPECT_EQ(Px(B, 9, 11), Grey(255));
}

TEST(ColourStrokes24, QuantisedColoursOnTheTargetAndStepZeroDoesNothing) {
  TBitmap Src, Dst;
  Flat(Src, 40, 40, Rgb(200, 100, 50));
  const TFixedRandomize Fixed(8);
  Flat(Dst, 40, 40, Grey(255));
  // A step of 0 must leave the white target untouched.
  ColourStrokes24(Src, Dst, 5, 0, 0, 9, true, 2, WholeBitmapRect);
  EXPECT_EQ(CountNot(Dst, Grey(255)), 0);
  ColourStrokes24(Src, Dst, 5, 0, 33, 9, true, 2, WholeBitmapRect);
  int Strokes = 0;
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 40; ++X)
      if (Px(Dst, X, Y) != Grey(255)) {
        ++Strokes;
        // Each channel is quantised down to a multiple of the step 33: 200 gives 198, 100 gives 99
        // and 50 gives 33.
        ASSERT_EQ(Px(Dst, X, Y), Rgb(198, 99, 33));
      }
  EXPECT_GT(Strokes, 0);
  Flat(Dst, 40, 40, Grey(255));
  ColourStrokes24(Src, Dst, 5, 0, 33, 9, false, 2, WholeBitmapRect);
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 40; ++X)
      ASSERT_TRUE(Px(Dst, X, Y) == Grey(255) || Px(Dst, X, Y) == Grey(99)); // level 116 div 33 = 3
}

TEST(Fragment24, TwoShiftedCopiesAtAThird) {
  TBitmap Src, B, Before;
  RandomImage(Src, 55, 30, 30);
  RandomImage(Before, 56, 30, 30);
  B.Assign(Before);
  const TRect R{2, 3, 28, 27};
  Fragment24(B, Src, R);
  const auto Mix = [](TRGB D, TRGB S) {
    // Moves each channel a third of the way toward the source with integer truncation; for
    // example, D 0 and S 100 gives 33.
    for (int C = 0; C < 3; ++C) SetChannel(D, C, Channel(D, C) + (Channel(S, C) - Channel(D, C)) * 33 / 100);
    return D;
  };
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 30; ++X) {
      TRGB E = Px(Before, X, Y);
      if (PtInRect(R, {X, Y})) {
        // Each shifted copy is blended only where its source pixel, 4 or 8 pixels down and right,
        // is still inside R; the 8-pixel copy blends over the result of the 4-pixel one.
        if (X + 4 < R.Right && Y + 4 < R.Bottom) E = Mix(E, Px(Src, X + 4, Y + 4));
        if (X + 8 < R.Right && Y + 8 < R.Bottom) E = Mix(E, Px(Src, X + 8, Y + 8));
      }
      ASSERT_EQ(Px(B, X, Y), E) << X << ", " << Y;
    }
}

TEST(Fog24, PaintsTheColourThroughCloudsAndOntoTheLayerMask) {
  TBitmap B, Mask;
  Flat(B, 64, 48, Grey(255));
  const TRect R{4, 4, 60, 40};
  const TFixedRandomize Fixed(4);
  // A null layer mask means the fog goes onto B alone.
  Fog24(B, nullptr, clBlack, 50, R);
  int Darker = 0;
  for (int Y = 0; Y < 48; ++Y)
    for (int X = 0; X < 64; ++X) {
      if (!PtInRect(R, {X, Y})) {
        ASSERT_EQ(Px(B, X, Y), Grey(255));
        continue;
      }
      // Opacity 50 limits how dark it can get: the red channel never drops below 127 toward black.
      ASSERT_GE(Px(B, X, Y).Red, 127); // at most half way to black
      Darker += Px(B, X, Y) != Grey(255);
    }
  EXPECT_GT(Darker, 100);
  Flat(B, 64, 48, Grey(255));
  Flat(Mask, 64, 48, Grey(255)); // wholly transparent
  Fog24(B, &Mask, clBlack, 50, R);
  // The mask starts fully white and must receive the fog as well.
  EXPECT_GT(CountNot(Mask, Grey(255)), 100);
}

// On a flat image the contour composites find no contour: the flat image,
// or what their other steps make of it, comes back.
TEST(Composites, FlatImagesHaveNoContours) {
  TBitmap Src, B;
  Flat(Src, 24, 18, Grey(100));
  struct TCase {
    std::string Name;
    std::function<void(TBitmap&)> Apply;
    TRGB Expected;
  };
  // Composites that keep the image expect grey 100, and those that draw contours on white expect
  // 255.
  const std::vector<TCase> Cases{
      {"SharperContours24", [&](TBitmap& I) { SharperContours24(I, Src, WholeBitmapRect); }, Grey(100)},
      {"InnerBlur24", [&](TBitmap& I) { InnerBlur24(I, Src, WholeBitmapRect); }, Grey(100)},
      {"InkedContours24", [](TBitmap& I) { InkedContours24(I, WholeBitmapRect); }, Grey(100)},
      {"Photocopy24", [](TBitmap& I) { Photocopy24(I, WholeBitmapRect); }, Grey(255)},
      {"ColorContours24", [&](TBitmap& I) { ColorContours24(I, Src, WholeBitmapRect); }, Grey(255)},
      {"BlackContours24", [](TBitmap& I) { BlackContours24(I, 7, false, WholeBitmapRect); }, Grey(255)},
      {"Glass24 0", [&](TBitmap& I) { Glass24(I, Src, 0, WholeBitmapRect); }, Grey(100)},
  };
  for (const TCase& C : Cases) {
    B.Assign(Src);
    C.Apply(B);
    EXPECT_EQ(CountNot(B, C.Expected), 0) << C.Name;
  }
}

// Each composite of several reporting steps runs them as one bar of its
// pass count, and leaves one pass behind it.
TEST(Composites, SetTheirProgressPassesAndResetThem) {
  struct TSink : TProgressSink {
    int MostPasses = 0;
    // Records the largest ProgressPasses value seen at any begin stage, that is, the length of the
    // widest bar.
    void ProgressCallback(uint8_t Stage, int, int) override {
      if (Stage == ProgressStageBegin) MostPasses = std::max(MostPasses, ProgressPasses);
    }
    void HandlePendingMessages() override {}
  } Sink;
  TBitmap Src, B;
  RandomImage(Src, 57, 24, 18);
  struct TCase {
    std::string Name;
    std::function<void(TBitmap&)> Apply;
    int Passes;
  };
  const std::vector<TCase> Cases{
      {"UnsharpMask24 two passes", [](TBitmap& I) { UnsharpMask24(I, 2, 100, 0, true, WholeBitmapRect, true); }, 2},
      {"UnsharpMask24", [](TBitmap& I) { UnsharpMask24(I, 2, 100, 0, true, WholeBitmapRect, false); }, 1},
      {"SharperContours24", [&](TBitmap& I) { SharperContours24(I, Src, WholeBitmapRect); }, 3},
      {"WhiteChalk24", [](TBitmap& I) { WhiteChalk24(I, WholeBitmapRect); }, 3},
      {"Watercolor24", [](TBitmap& I) { Watercolor24(I, 3, true, true, WholeBitmapRect); }, 8},
      {"Watercolor24 plain", [](TBitmap& I) { Watercolor24(I, 3, false, false, WholeBitmapRect); }, 6},
      {"Pastels24", [](TBitmap& I) { Pastels24(I, 4, true, true, WholeBitmapRect); }, 6},
      {"Comics24", [](TBitmap& I) { Comics24(I, 40, 20, true, true, WholeBitmapRect); }, 9},
      {"BlackPencil24", [&](TBitmap& I) { BlackPencil24(I, Src, 5, 9, true, WholeBitmapRect); }, 5},
  };
  // The sink is a local object, so it must be removed at the end of the test before it goes out of
  // scope.
  SetProgressSink(&Sink);
  for (const TCase& C : Cases) {
    Sink.MostPasses = 0;
    B.Assign(Src);
    C.Apply(B);
    EXPECT_EQ(Sink.MostPasses, C.Passes) << C.Name;
    // After each composite the pass count must be back to 1 for the next filter.
    EXPECT_EQ(ProgressPasses, 1) << C.Name;
  }
  SetProgressSink(nullptr);
}
