/*
 * Checks the flood fills FloodFillEx, FloodFillTolerance and FloodFillLayerRegion against pictures
 * drawn from character rows, random blotches and one-pixel corridors. ReferenceRegion gives the
 * expected region by a breadth-first walk, and Toward gives the colour a painted pixel should
 * take, so a test can build the whole expected bitmap or output mask and compare it pixel by
 * pixel. Other tests pin edge cases: seeds or clips outside the bitmap, masks of the wrong size or
 * format, tolerances up to the int limits, and corridors far longer than a recursive walk could
 * follow.
 */
#include "raster/Fill.h"

#include "raster/Bitmap24.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

// Set and Get index the row pointer from RowOf without bounds checks, so callers must keep X and Y
// inside the bitmap.
void Set(TBitmap& B, int X, int Y, TRGB P) { RowOf(B, Y)[X] = P; }
TRGB Get(const TBitmap& B, int X, int Y) { return RowOf(B, Y)[X]; }

// Rows of characters: '.' white, '#' black, digits 1..9 a grey of 25 * digit.
void Draw(TBitmap& B, const std::vector<std::string>& Rows) {
  // Width comes from the first row alone, so every row must be at least as long as the first.
  B.SetSize(int(Rows[0].size()), int(Rows.size()));
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) {
      const char C = Rows[size_t(Y)][size_t(X)];
      // For example, '4' gives Grey(100) and '#' gives Grey(0).
      Set(B, X, Y, Grey(C == '.' ? 255 : C == '#' ? 0 : 25 * (C - '0')));
    }
}

// The region as a recursive 4-connected walk would find it, by a plain
// breadth-first search: pixels of R within Tolerance of the seed colour
// (equal below 1) whose mask byte is below 255.
std::vector<bool> ReferenceRegion(const TBitmap& B, const TBitmap* Mask, int X0, int Y0, int Tolerance,
                                  const TRect& R) {
  // One flag per pixel in row-major order, at Y * Width + X.
  std::vector<bool> In(size_t(B.Width()) * size_t(B.Height()), false);
  const TRGB Seed = Get(B, X0, Y0);
  const auto Near = [&](TRGB P) {
    // A tolerance of 0 or below needs an exact match, which is why callers pass the magnitude of a
    // negative tolerance.
    if (Tolerance < 1) return P == Seed;
    // Each channel is compared on its own, not as a sum: seed 255 and pixel 245 on blue passes at
    // tolerance 10 while 244 on green does not.
    return std::abs(P.Blue - Seed.Blue) <= Tolerance && std::abs(P.Green - Seed.Green) <= Tolerance &&
           std::abs(P.Red - Seed.Red) <= Tolerance;
  };
  // The && chain tests PtInRect first, so the In index and the pixel reads are only reached for
  // points inside R. This holds only because callers clip R to the bitmap first.
  const auto Ok = [&](int X, int Y) {
    return PtInRect(R, {X, Y}) && !In[size_t(Y) * size_t(B.Width()) + size_t(X)] && Near(Get(B, X, Y)) &&
           (!Mask || Mask->Empty() || Get(*Mask, X, Y).Blue < 255);
  };
  std::deque<TPoint> Queue;
  // If the seed itself fails (outside R, wrong colour or a mask byte of 255), the region stays
  // empty.
  if (Ok(X0, Y0)) {
    // A pixel is marked when it is queued, not when it is popped, so no pixel is queued twice.
    In[size_t(Y0) * size_t(B.Width()) + size_t(X0)] = true;
    Queue.push_back({X0, Y0});
  }
  while (!Queue.empty()) {
    const TPoint P = Queue.front();
    Queue.pop_front();
    // Only the four edge neighbours are tried. Diagonal contact never joins two areas.
    for (const TPoint D : {TPoint{1, 0}, TPoint{-1, 0}, TPoint{0, 1}, TPoint{0, -1}})
      if (Ok(P.X + D.X, P.Y + D.Y)) {
        In[size_t(P.Y + D.Y) * size_t(B.Width()) + size_t(P.X + D.X)] = true;
        Queue.push_back({P.X + D.X, P.Y + D.Y});
      }
  }
  return In;
}

// The paint of a fill: each channel moves toward the colour by Percent of
// the difference, truncating.
TRGB Toward(TRGB D, TRGB C, int Percent) {
  // Integer division truncates toward zero: 255 toward 0 at 50 percent gives 255 + (-12750 / 100)
  // = 255 - 127 = 128.
  const auto Ch = [Percent](int d, int c) { return uint8_t(d + (c - d) * Percent / 100); };
  return {Ch(D.Blue, C.Blue), Ch(D.Green, C.Green), Ch(D.Red, C.Red)};
}

// Random blotches of a few colours so that regions have holes and branches.
void Blotches(TBitmap& B, int W, int H, unsigned Seed) {
  B.SetSize(W, H);
  // A fixed seed redraws the same picture each run.
  std::mt19937 Random(Seed);
  // The two light greys differ by 5 on each channel, so a tolerance of 5 or more joins them and 0
  // keeps them apart.
  const TRGB Palette[4] = {Grey(200), Grey(205), Grey(40), {10, 200, 60}};
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Set(B, X, Y, Palette[Random() % 4 < 3 ? (X / 3 + Y / 4) % 2 : Random() % 4]);
}

// A one-pixel corridor snaking through every row: full even rows joined by
// one pixel at alternate ends; walls black.
void Snake(TBitmap& B, int W, int H) {
  B.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y) {
    // The memset calls assume three bytes per pixel: each row is cleared to black, then even rows
    // are made fully white.
    std::memset(B.ScanLine(Y), 0, size_t(W) * 3);
    // Odd row Y opens one pixel, at the right end when Y / 2 is even and at the left end
    // otherwise. Row 1 opens at W - 1 and row 3 at 0.
    if (Y % 2 == 0)
      std::memset(B.ScanLine(Y), 255, size_t(W) * 3);
    else
      Set(B, (Y / 2) % 2 == 0 ? W - 1 : 0, Y, Grey(255));
  }
}

const TRect Whole = WholeBitmapRect;

} // namespace

TEST(FloodFill, NothingToDoIsDone) {
  TBitmap B, Before;
  Blotches(B, 20, 15, 1);
  Before.Assign(B);
  // Opacity 0 paints nothing but still counts as done.
  EXPECT_EQ(FloodFillEx(B, nullptr, 5, 5, clRed, 10, 0, Whole, nullptr), FloodFillDone);
  // Seed column 5 lies left of the clip, which starts at 6.
  EXPECT_EQ(FloodFillEx(B, nullptr, 5, 5, clRed, 10, 100, Rect(6, 0, 20, 15), nullptr), FloodFillDone);
  EXPECT_EQ(FloodFillEx(B, nullptr, 25, 5, clRed, 10, 100, Whole, nullptr), FloodFillDone);
  // An empty clip rectangle leaves nothing to fill.
  EXPECT_EQ(FloodFillEx(B, nullptr, 5, 5, clRed, 10, 100, Rect(0, 0, 0, 0), nullptr), FloodFillDone);
  EXPECT_EQ(FloodFillTolerance(B, nullptr, 5, 5, clRed, 10, 0, Whole, nullptr), FloodFillDone);
  EXPECT_EQ(FloodFillTolerance(B, nullptr, 5, 5, clRed, 10, 100, Rect(6, 0, 20, 15), nullptr), FloodFillDone);
  // The clip reaches beyond the bitmap on every side, and the seed column -1 is still outside it.
  EXPECT_EQ(FloodFillTolerance(B, nullptr, -1, 5, clRed, 10, 100, Rect(-5, -5, 40, 40), nullptr), FloodFillDone);
  // Besides returning done, none of the calls above may change a single pixel.
  EXPECT_IMAGES_MATCH(B, Before);
}

TEST(FloodFill, MasksOfAnotherSizeFailBeforePainting) {
  TBitmap B, Before, Small(19, 15), Out(20, 16), Eight(20, 15, pf8bit);
  Blotches(B, 20, 15, 2);
  Before.Assign(B);
  // Size and format are checked for the input mask (19 wide), the output mask (16 high) and an
  // 8-bit mask, and each is refused before B is touched.
  EXPECT_EQ(FloodFillEx(B, &Small, 5, 5, clRed, 10, 50, Whole, nullptr), FloodFillFailed);
  EXPECT_EQ(FloodFillEx(B, nullptr, 5, 5, clRed, 10, 50, Whole, &Out), FloodFillFailed);
  EXPECT_EQ(FloodFillEx(B, &Eight, 5, 5, clRed, 10, 50, Whole, nullptr), FloodFillFailed);
  EXPECT_EQ(FloodFillTolerance(B, &Small, 5, 5, clRed, 10, 50, Whole, nullptr), FloodFillFailed);
  EXPECT_IMAGES_MATCH(B, Before);
  TBitmap Wide(20, 15, pf32bit);
  // The target itself must be 24-bit. At tolerance 0 and full opacity this call is the case the
  // other test treats as the platform fill, yet it still fails.
  EXPECT_EQ(FloodFillEx(Wide, nullptr, 5, 5, clRed, 0, 100, Whole, nullptr), FloodFillFailed);
}

TEST(FloodFill, MatchesAFourConnectedWalk) {
  struct TCase {
    int Tolerance, Opacity;
    bool WithMask, WithOut;
    TRect Clip;
  };
  // The nine cases cover the platform case with and without a mask, partial opacity, a tolerance
  // of 6 (which joins the two light greys) under a clip, a negative tolerance, an output mask, a
  // clip whose left and top exceed its right and bottom, and opacity 150 (expected as 100). With
  // six seeds this makes 54 runs.
  const TCase Cases[] = {{0, 100, false, false, Whole}, {0, 100, true, false, Whole},
                         {0, 60, true, false, Whole},   {6, 100, false, false, Rect(3, 2, 35, 22)},
                         {6, 37, true, false, Whole},   {-6, 80, false, false, Whole},
                         {170, 100, true, true, Whole}, {5, 100, true, true, Rect(40, 30, 2, 1)},
                         {0, 150, false, false, Whole}};
  for (unsigned Seed = 0; Seed < 6; ++Seed)
    for (const TCase& C : Cases) {
      // Out starts red, so any pixel the fill fails to write can never match the expected black or
      // white.
      TBitmap B, Mask(40, 30, pf24bit, clBlack), Out(40, 30, pf24bit, clRed);
      Blotches(B, 40, 30, Seed);
      std::mt19937 Random(Seed + 100);
      // Mask pixels of 255 block the region, while 254 stays inside. This pins the cut-off at
      // exactly 255.
      for (int I = 0; I < 300; ++I) Set(Mask, int(Random() % 40), int(Random() % 30), Grey(Random() % 2 ? 255 : 254));
      const int X = 10 + int(Seed), Y = 12;
      TBitmap Expected, ExpectedOut(40, 30);
      Expected.Assign(B);
      TRect R = C.Clip;
      // The reference needs R clipped to B. The fill itself gets the raw C.Clip.
      ClipToBitmap(R, B);
      // Tolerance 0 at full opacity without an output mask is the platform's
      // fill: the mask plays no part.
      const bool Platform = C.Tolerance <= 0 && C.Opacity >= 100 && !C.WithOut;
      // A tolerance of -6 gives the same region as 6. The mask is passed only when the fill is
      // expected to honour it.
      const std::vector<bool> In =
          ReferenceRegion(B, C.WithMask && !Platform ? &Mask : nullptr, X, Y, std::abs(C.Tolerance), R);
      for (int PY = 0; PY < 30; ++PY)
        for (int PX = 0; PX < 40; ++PX) {
          // With an output mask, the bitmap is expected unchanged and Out holds black inside and
          // white outside. Without one, the region's pixels are painted.
          const bool Inside = In[size_t(PY) * 40 + size_t(PX)];
          if (C.WithOut)
            Set(ExpectedOut, PX, PY, Grey(Inside ? 0 : 255));
          else if (Inside)
            Set(Expected, PX, PY, Toward(Get(B, PX, PY), {255, 0, 0}, std::min(C.Opacity, 100)));
        }
      const int Result = FloodFillEx(B, C.WithMask ? &Mask : nullptr, X, Y, clBlue, C.Tolerance, C.Opacity, C.Clip,
                                     C.WithOut ? &Out : nullptr);
      EXPECT_EQ(Result, FloodFillDone);
      EXPECT_IMAGES_MATCH(B, Expected, 0, "fill");
      if (C.WithOut) {
        EXPECT_IMAGES_MATCH(Out, ExpectedOut, 0, "region");
      }
      // The loop stops at the first failing run and names its seed and case, instead of repeating
      // the failure for all 54 runs.
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "seed " << Seed << " tolerance " << C.Tolerance << " opacity " << C.Opacity;
        return;
      }
    }
}

TEST(FloodFill, ToleranceIsPerChannelAndFourConnected) {
  TBitmap B;
  Draw(B, {"......#", "..4...#", "......#", "#####.#", "......#"});
  Set(B, 0, 0, {245, 255, 250}); // within 10 on every channel
  Set(B, 2, 0, {255, 244, 255}); // 11 off on green
  Set(B, 5, 3, {250, 250, 250});
  // The seed (1, 1) is white. The wall column and the row of '#' split the picture, leaving (5, 3)
  // as the only way down.
  EXPECT_EQ(FloodFillEx(B, nullptr, 1, 1, clBlack, 10, 100, Whole, nullptr), FloodFillDone);
  EXPECT_TRUE(Get(B, 0, 0) == Grey(0));
  EXPECT_TRUE(Get(B, 2, 0) == (TRGB{255, 244, 255}));
  // The '4' is grey 100, 155 away from white on every channel, so it keeps its colour.
  EXPECT_TRUE(Get(B, 2, 1) == Grey(100));
  EXPECT_TRUE(Get(B, 0, 4) == Grey(0)); // reached through (5, 3)
  // Picture C tests connectivity. The black pixels at (0, 2), (1, 2) and (0, 3) cut off the left
  // corner, so the seed's area touches the rest of the white only at corners.
  TBitmap C;
  Draw(C, {"..#.", ".#..", "....", "...."});
  Set(C, 0, 2, Grey(0));
  Set(C, 1, 2, Grey(0));
  Set(C, 0, 3, Grey(0));
  EXPECT_EQ(FloodFillEx(C, nullptr, 0, 0, clRed, 0, 100, Whole, nullptr), FloodFillDone);
  // (0, 0), (1, 0) and (0, 1) only: (2, 1) touches them diagonally.
  EXPECT_TRUE(Get(C, 1, 0) == (TRGB{0, 0, 255}));
  EXPECT_TRUE(Get(C, 0, 1) == (TRGB{0, 0, 255}));
  EXPECT_TRUE(Get(C, 2, 1) == Grey(255));
  EXPECT_TRUE(Get(C, 3, 3) == Grey(255));
}

TEST(FloodFill, HalfOpacityDoesNotSpreadIntoItsOwnPaint) {
  TBitmap B(30, 20);
  // At tolerance 200, grey 128 is still within reach of white. A fill that read back its own paint
  // would blend a pixel again toward 64, so every pixel must hold exactly one blend.
  EXPECT_EQ(FloodFillEx(B, nullptr, 3, 3, clBlack, 200, 50, Whole, nullptr), FloodFillDone);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 30; ++X) ASSERT_TRUE(Get(B, X, Y) == Grey(128)) << X << ", " << Y;
}

TEST(FloodFill, PlatformFillIgnoresTheMaskAndEmptyOutMaskDoesNot) {
  TBitmap B(10, 4), Mask(10, 4, pf24bit, clBlack);
  // Row 2 of the mask is 255 across the whole width, which would separate rows 0 and 1 from row 3
  // on any path that honours the mask.
  for (int X = 0; X < 10; ++X) Set(Mask, X, 2, Grey(255)); // a transparent row across
  EXPECT_EQ(FloodFillEx(B, &Mask, 0, 0, clBlack, 0, 100, Whole, nullptr), FloodFillDone);
  EXPECT_TRUE(Get(B, 5, 2) == Grey(0));
  EXPECT_TRUE(Get(B, 5, 3) == Grey(0));
  // An empty output mask takes the tolerance path, which honours the mask,
  // and paints the bitmap.
  TBitmap C(10, 4), Empty;
  // The empty output mask still sends the call down the tolerance path. Row 2 then blocks the
  // region, so row 3 stays white too.
  EXPECT_EQ(FloodFillEx(C, &Mask, 0, 0, clBlack, 0, 100, Whole, &Empty), FloodFillDone);
  EXPECT_TRUE(Get(C, 5, 1) == Grey(0));
  EXPECT_TRUE(Get(C, 5, 2) == Grey(255));
  EXPECT_TRUE(Get(C, 5, 3) == Grey(255));
  // The tolerance fill called itself never takes the platform's way.
  TBitmap D(10, 4);
  // FloodFillTolerance with the same arguments must give exactly C, the mask-honouring result.
  EXPECT_EQ(FloodFillTolerance(D, &Mask, 0, 0, clBlack, 0, 100, Whole, nullptr), FloodFillDone);
  EXPECT_IMAGES_MATCH(D, C);
}

TEST(FloodFill, MagicWandRecordsTheRegionOnly) {
  TBitmap B, Before, Out(7, 5, pf24bit, clRed);
  Draw(B, {"...#...", "...#...", "####...", "..#....", "..#...."});
  Before.Assign(B);
  // With clNone and an output mask, only the region is recorded. The seed's area is the 3 by 2
  // corner closed off by column 3 and row 2.
  EXPECT_EQ(FloodFillEx(B, nullptr, 0, 0, clNone, 0, 100, Whole, &Out), FloodFillDone);
  EXPECT_IMAGES_MATCH(B, Before);
  TBitmap Expected;
  Draw(Expected, {"###....", "###....", ".......", ".......", "......."});
  EXPECT_IMAGES_MATCH(Out, Expected);
}

// A tolerance of any size is taken by its magnitude: INT_MIN reaches every
// colour, like INT_MAX, in both entry points.
TEST(FloodFill, ToleranceMagnitudesUpToTheIntLimit) {
  // AllIn is black everywhere: every pixel belongs to the region.
  TBitmap B, Before, Out(20, 15), AllIn(20, 15, pf24bit, clBlack);
  Blotches(B, 20, 15, 5);
  Before.Assign(B);
  // INT_MIN has no positive int counterpart, so its magnitude cannot come from negating it in int.
  // The test expects it to reach every colour all the same.
  for (const int Tolerance : {INT_MIN, INT_MIN + 1, INT_MAX, -255}) {
    const std::string Name = "tolerance " + std::to_string(Tolerance);
    EXPECT_EQ(FloodFillEx(B, nullptr, 5, 5, clNone, Tolerance, 100, Whole, &Out), FloodFillDone) << Name;
    EXPECT_IMAGES_MATCH(Out, AllIn, 0, Name + " region");
    EXPECT_EQ(FloodFillTolerance(B, nullptr, 5, 5, clNone, Tolerance, 100, Whole, &Out), FloodFillDone) << Name;
    EXPECT_IMAGES_MATCH(Out, AllIn, 0, Name + " region");
    EXPECT_IMAGES_MATCH(B, Before, 0, Name + " bitmap");
  }
}

TEST(FloodFill, TallCorridorFillsWhole) {
  // Far taller than the depth a recursive walk could afford.
  TBitmap B(3, 5000, pf24bit, clBlack);
  for (int Y = 0; Y < 5000; ++Y) Set(B, 1, Y, Grey(255));
  EXPECT_EQ(FloodFillEx(B, nullptr, 1, 0, clRed, 0, 100, Whole, nullptr), FloodFillDone);
  // ASSERT stops at the first wrong row, so a broken run does not print up to 5000 failures.
  for (int Y = 0; Y < 5000; ++Y) ASSERT_TRUE(Get(B, 1, Y) == (TRGB{0, 0, 255})) << Y;
}

TEST(FloodFill, SnakeThroughEveryRowFillsWhole) {
  // The full 6000 x 4000 picture: 12 million corridor pixels in one region.
  TBitmap B;
  Snake(B, 6000, 4000);
  EXPECT_EQ(FloodFillEx(B, nullptr, 0, 0, clRed, 5, 90, Whole, nullptr), FloodFillDone);
  // Paint is white moved 90 percent toward red. Blue and green become 255 - 229 = 26, red stays
  // 255.
  const TRGB Paint = Toward(Grey(255), {0, 0, 255}, 90);
  for (int Y = 0; Y < 4000; ++Y) {
    const TRGB* Row = RowOf(B, Y);
    for (int X = 0; X < 6000; ++X) {
      // On odd rows only the joint pixel is corridor, at 5999 when Y / 2 is even and at 0
      // otherwise, matching Snake.
      const bool Corridor = Y % 2 == 0 || X == ((Y / 2) % 2 == 0 ? 5999 : 0);
      if (!(Row[X] == (Corridor ? Paint : Grey(0)))) {
        // FAIL returns from the test, so only the first wrong pixel is reported.
        FAIL() << "pixel " << X << ", " << Y;
      }
    }
  }
}

TEST(FloodFill, ColumnSnakeFillsWhole) {
  // Every run is one pixel long: the seeds walk 600 columns of 1000 rows.
  TBitmap B(1200, 1000, pf24bit, clBlack);
  // Even columns are full white corridors. Odd column X + 1 opens one pixel, at row 999 when X / 2
  // is even and at row 0 otherwise, so the path runs down, across, up and across again.
  for (int X = 0; X < 1200; X += 2) {
    for (int Y = 0; Y < 1000; ++Y) Set(B, X, Y, Grey(255));
    if (X + 1 < 1200) Set(B, X + 1, (X / 2) % 2 == 0 ? 999 : 0, Grey(255));
  }
  EXPECT_EQ(FloodFillEx(B, nullptr, 0, 0, clBlack, 0, 100, Whole, nullptr), FloodFillDone);
  // The odd columns were black walls already, so a complete fill leaves the whole bitmap black.
  for (int Y = 0; Y < 1000; ++Y)
    for (int X = 0; X < 1200; ++X) ASSERT_TRUE(Get(B, X, Y) == Grey(0)) << X << ", " << Y;
}

TEST(FloodFill, LayerRegionGrowsOnTheMaskWhereTransparent) {
  // Colours vary under the transparent part: grown on the mask it fills
  // whole; grown on the colours from an opaque point it stops at the mask.
  TBitmap B, Mask;
  Draw(B, {"1234", "5678", "9.1.", ".2.3"});
  Draw(Mask, {"####", "####", "....", "...."}); // top opaque, bottom transparent
  Set(Mask, 1, 2, Grey(100));                   // mostly opaque
  TBitmap Out(4, 4);
  // The seed (0, 3) is transparent. The region follows mask pixels equal to 255 whatever the
  // colours below, so (1, 2), with mask 100, is left out.
  EXPECT_EQ(FloodFillLayerRegion(B, &Mask, 0, 3, 0, Whole, Out), FloodFillDone);
  TBitmap Expected;
  Draw(Expected, {"....", "....", "#.##", "####"});
  EXPECT_IMAGES_MATCH(Out, Expected, 0, "transparent");
  TBitmap Out2(4, 4);
  // From (1, 2) the colours decide. Its white pixel has grey neighbours 225, 150, 25 and 50, none
  // equal at tolerance 0, so the region is that pixel alone.
  EXPECT_EQ(FloodFillLayerRegion(B, &Mask, 1, 2, 0, Whole, Out2), FloodFillDone);
  Draw(Expected, {"....", "....", ".#..", "...."});
  EXPECT_IMAGES_MATCH(Out2, Expected, 0, "opaque");
}

TEST(FloodFill, LayerRegionOutsideTheLayerReadsNothing) {
  TBitmap B(4, 4), Mask(4, 4, pf24bit, clWhite), Out(4, 4, pf24bit, clWhite), Before;
  Before.Assign(Out);
  for (const TPoint P : {TPoint{-1, 0}, TPoint{4, 2}, TPoint{1, -7}, TPoint{2, 4}, TPoint{100000, 100000}})
    EXPECT_EQ(FloodFillLayerRegion(B, &Mask, P.X, P.Y, 10, Whole, Out), FloodFillDone) << P.X << ", " << P.Y;
  EXPECT_IMAGES_MATCH(Out, Before);
  TBitmap Small(3, 4);
  EXPECT_EQ(FloodFillLayerRegion(B, &Small, 3, 3, 10, Whole, Out), FloodFillFailed);
  // Without a mask the region grows on the colours. The new bitmap B is uniform, so (0, 0) joins
  // it and is marked black in Out.
  EXPECT_EQ(FloodFillLayerRegion(B, nullptr, 3, 3, 0, Whole, Out), FloodFillDone);
  EXPECT_EQ(Get(Out, 0, 0).Blue, 0);
}
