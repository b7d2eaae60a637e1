/*
 * Checks the blend modes against formulas written out again in the test, and the merges that use
 * them. ReferenceChannel and Reference give each mode's expected pixel. ReferenceBlendRect and
 * PerPixelMerge rebuild the merge loops from those formulas or from the per-pixel operations, and
 * the tests compare the library's results with them bit for bit. Mode 1 draws from the shared
 * random generator, so each comparison seeds it with SeedRandom before the library call and again
 * before the reference, and both sides then draw in the same pixel order. Tests that force the
 * baseline kernels reset them at the end, so later tests run the default kernels.
 */
#include "raster/BlendModes.h"
#include "platform/Rounding.h"
#include "platform/VectorDispatch.h"
#include "support/BlendResult.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

namespace {
// Limits a formula's result to a byte; modes 16, 17, 19 and 20 can fall below 0 or rise above 255.
int Clamp(int V) { return V < 0 ? 0 : V > 255 ? 255 : V; }

// Each mode written again from its formula, one channel at a time.
int ReferenceChannel(int Mode, int a, int b) {
  switch (Mode) {
  case 0:
    return b;
  case 2:
    return a < b ? a : b;
  case 3:
    return a > b ? a : b;
  case 4:
    return 255 - (255 - a) * (255 - b) / 255;
  case 5:
    return b > a ? b - a : a - b;
  case 6:
    return a * b / 255;
  case 7:
    return std::min(255, a * (a + b) / 255);
  // Mode 12 with a = 100 and b = 100 gives 25600 / 101 = 253, one of the listed values below.
  case 12:
    return std::min(255, (a * 256) / (b + 1));
  case 13:
    return std::min(255, (a * 256) / (256 - b));
  // Mode 14 with 200 and 100 gives 255 - 14080 / 101 = 255 - 139 = 116.
  case 14:
    return std::max(0, 255 - ((255 - a) * 256) / (b + 1));
  case 15:
    return std::min(255, a * (a + (255 - a) * b / 128) / 255);
  // Above 128 the divisor is 127, so a = 129 with b = 0 gives 255 - 126 * 255 / 127 = 255 - 252 =
  // 3.
  case 16:
    return Clamp(a <= 128 ? a * b / 128 : 255 - (255 - a) * (255 - b) / 127);
  case 17:
    return Clamp(b <= 128 ? a * b / 128 : 255 - (255 - a) * (255 - b) / 127);
  // With a = 50 and b = 200: S = 255 - 11275 / 255 = 211, and 200 * 205 / 255 = 160, so the result
  // is 50 * 371 / 255 = 72.
  case 18: {
    const int S = 255 - (255 - a) * (255 - b) / 255;
    return std::min(255, a * (b * (255 - a) / 255 + S) / 255);
  }
  case 19:
    return Clamp(a - b + 128);
  case 20:
    return Clamp(a + b - 128);
  case 21:
    return std::min(255, a + b);
  case 22:
    return std::max(0, a - b);
  // The three power modes take their ends as fixed results, and only the values between them go
  // through pow. The 0.1 keeps the base above zero when a is 0 (or 255 in the mirrored forms), and
  // nearbyint rounds in the current rounding mode.
  case 23:
    if (b == 0) return a;
    if (b == 255) return 255;
    return int(std::nearbyint(255 * std::pow((a + 0.1) / 255, double(255 - b) / 255)));
  case 24:
    if (b == 255) return a;
    if (b == 0) return 0;
    return 255 - int(std::nearbyint(255 * std::pow((255 - a + 0.1) / 255, double(b) / 255)));
  case 25:
    if (b == 0) return 0;
    if (b == 255) return 255;
    if (b <= 128) return 255 - int(std::nearbyint(255 * std::pow((255 - a + 0.1) / 255, double(2 * b) / 256)));
    return int(std::nearbyint(255 * std::pow((a + 0.1) / 255, double(2 * (255 - b)) / 255)));
  }
  // Reached only for a mode with no case here: 1 and 8 to 11 are handled in Reference, and any
  // other number fails the test.
  ADD_FAILURE() << "no channel formula for mode " << Mode;
  return 0;
}

// Builds the pixel in the TRGB field order, blue first, from an HSV triple through the library's
// own conversion, so the hue modes are checked against the same conversion.
TRGB FromHSVRef(int H, int S, int V) {
  int R, G, B;
  HSVToRGB(H, S, V, R, G, B);
  return {uint8_t(B), uint8_t(G), uint8_t(R)};
}

// The whole reference result; Diffusion replays the shared generator.
TRGB Reference(int Mode, TRGB a, TRGB b) {
  // One draw per pixel from the shared generator picks the layer on 0 and keeps the background
  // otherwise; that is why the callers reseed before both runs.
  if (Mode == 1) return Random(2) == 0 ? b : a;
  // Modes 8 to 11 take components from the layer's HSV: 8 its hue (a grey layer, whose hue is 0,
  // leaves the background as it is), 9 its saturation, 10 its value, and 11 its hue and saturation
  // over the background's value.
  if (Mode >= 8 && Mode <= 11) {
    int Ha, Sa, Va, Hb, Sb, Vb;
    RGBToHSV(a.Red, a.Green, a.Blue, Ha, Sa, Va);
    RGBToHSV(b.Red, b.Green, b.Blue, Hb, Sb, Vb);
    switch (Mode) {
    case 8:
      return Hb == 0 ? a : FromHSVRef(Hb, Sa, Va);
    case 9:
      return FromHSVRef(Ha, Sb, Va);
    case 10:
      return FromHSVRef(Ha, Sa, Vb);
    default:
      return FromHSVRef(Hb, Sb, Va);
    }
  }
  // Every other mode works on each channel by itself, on the background and layer bytes of that
  // channel.
  return {uint8_t(ReferenceChannel(Mode, a.Blue, b.Blue)), uint8_t(ReferenceChannel(Mode, a.Green, b.Green)),
          uint8_t(ReferenceChannel(Mode, a.Red, b.Red))};
}

// Blends two grey pixels and expects a grey result, so a channel mode can be checked on single
// byte values.
uint8_t Channel1(int Mode, int a, int b) {
  const TRGB d = BlendResult(Mode, TRGB{uint8_t(a), uint8_t(a), uint8_t(a)}, TRGB{uint8_t(b), uint8_t(b), uint8_t(b)});
  EXPECT_TRUE(d.Blue == d.Green && d.Green == d.Red);
  return d.Blue;
}

// Takes red, green and blue in reading order and stores them in TRGB's field order, blue first.
TRGB Pixel(int R, int G, int B) { return {uint8_t(B), uint8_t(G), uint8_t(R)}; }

// About one pixel in six becomes 0 and one in six 255; the rest take the top byte of a further
// draw. The generator therefore draws once or twice per pixel, and a given seed always gives the
// same mask.
void FillGreyMask(TBitmap& Mask, unsigned Seed) {
  std::mt19937 Gen(Seed);
  for (int Y = 0; Y < Mask.Height(); ++Y)
    for (int X = 0; X < Mask.Width(); ++X) {
      const unsigned R = Gen() % 6;
      const uint8_t M = R == 0 ? 0 : R == 1 ? 255 : uint8_t(Gen() >> 24);
      RowOf(Mask, Y)[X] = {M, M, M};
    }
}
} // namespace

TEST(BlendModes, ListedValues) {
  struct Case {
    int Mode, a, b, R;
  };
  // Each case is the expected byte for a grey background a and grey layer b. For instance mode 15
  // with 50 and 200: 205 * 200 / 128 = 320, then 50 * 370 / 255 = 72.
  for (const Case& C :
       {Case{6, 255, 255, 255},  Case{6, 128, 128, 64},   Case{7, 200, 200, 255},  Case{7, 100, 50, 58},
        Case{12, 77, 255, 77},   Case{12, 1, 0, 255},     Case{12, 0, 99, 0},      Case{13, 1, 255, 255},
        Case{13, 0, 255, 0},     Case{14, 254, 0, 0},     Case{14, 255, 0, 255},   Case{16, 128, 255, 255},
        Case{16, 129, 0, 3},     Case{19, 77, 77, 128},   Case{20, 64, 64, 0},     Case{23, 77, 0, 77},
        Case{24, 77, 255, 77},   Case{25, 77, 0, 0},      Case{25, 77, 255, 255},  Case{23, 128, 128, 181},
        Case{24, 128, 128, 75},  Case{25, 128, 64, 75},   Case{25, 128, 192, 181}, Case{12, 100, 100, 253},
        Case{13, 100, 100, 164}, Case{14, 200, 100, 116}, Case{15, 50, 200, 72},   Case{18, 50, 200, 72}}) {
    EXPECT_EQ(Channel1(C.Mode, C.a, C.b), C.R) << "mode " << C.Mode << " a " << C.a << " b " << C.b;
  }
  // Codes outside 0..25 are Normal; 256 has the low byte 0, 257 + 5 is Product.
  for (int Mode : {26, 255, 256, -256}) EXPECT_EQ(Channel1(Mode, 10, 200), 200) << Mode;
  // 262 has the low byte 6, and mode 6 with 128 and 128 gives 64.
  EXPECT_EQ(Channel1(257 + 5, 128, 128), 64);
}

TEST(BlendModes, HueModesOnGreyLayerPixels) {
  const TRGB Background = Pixel(200, 40, 90), Grey = Pixel(90, 90, 90);
  // The grey layer pixel has hue 0, so mode 8 keeps the background pixel.
  EXPECT_EQ(BlendResult(8, Background, Grey), Background);
  EXPECT_EQ(BlendResult(11, Background, Grey), Pixel(200, 200, 200)); // a grey of the background's value
}

TEST(BlendModes, EveryModeMatchesItsFormulaOnRandomPairs) {
  std::mt19937 Gen(31337);
  // All 3000 results are taken before any reference value, so the library's draws for mode 1 and
  // the reference's replayed draws come from the same generator sequence.
  for (int Mode = 0; Mode < BlendModeCount; ++Mode) {
    SeedRandom(1000 + Mode);
    std::vector<std::pair<TRGB, TRGB>> Pairs(3000);
    std::vector<TRGB> Got;
    for (auto& [a, b] : Pairs) {
      a = {uint8_t(Gen()), uint8_t(Gen()), uint8_t(Gen())};
      b = {uint8_t(Gen()), uint8_t(Gen()), uint8_t(Gen())};
      Got.push_back(BlendResult(Mode, a, b));
    }
    SeedRandom(1000 + Mode);
    for (size_t I = 0; I < Pairs.size(); ++I) {
      const TRGB Want = Reference(Mode, Pairs[I].first, Pairs[I].second);
      ASSERT_EQ(Got[I], Want) << "mode " << Mode << " a " << ::testing::PrintToString(Pairs[I].first) << " b "
                              << ::testing::PrintToString(Pairs[I].second);
    }
  }
}

TEST(BlendModes, DiffusionAtHalfOpacityMovesHalfWayOrStays) {
  TBitmap Src(40, 30, pf24bit, clWhite), Dst(40, 30, pf24bit, clBlack);
  SeedRandom(5);
  // White over black at opacity 50 in mode 1: a drawn pixel becomes 0 + 50 * 255 / 100 = 127, and
  // an undrawn one stays 0.
  BlendRect24(Src, WholeBitmapRect, Dst, 0, 0, WholeBitmapRect, 50, nullptr, 1);
  int Moved = 0;
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 40; ++X) {
      const TRGB P = RowOf(Dst, Y)[X];
      ASSERT_TRUE(P == Pixel(0, 0, 0) || P == Pixel(127, 127, 127)) << X << "," << Y;
      Moved += P.Red != 0;
    }
  // Of the 1200 pixels about half should move; the bounds allow for the random spread.
  EXPECT_GT(Moved, 400);
  EXPECT_LT(Moved, 800);
}

namespace {
// The offset merge written out: placement, clipping, the per-pixel
// weighing, and Diffusion's draws in pixel order with transparent mask pixels
// skipped.
void ReferenceBlendRect(const TBitmap& Src, TRect SrcRect, TBitmap& Dst, int X, int Y, TRect Clip, int Opacity,
                        const TBitmap* Mask, int Mode) {
  // A weight of zero or less leaves the destination as it was, and a weight above 100 counts as
  // 100.
  if (Opacity <= 0) return;
  Opacity = std::min(Opacity, 100);
  // With SrcRect {-3, 2, 30, 40} on a 37 x 23 source this gives {0, 2, 30, 23}. Placed at (4, -1)
  // that is {4, -1, 34, 20}, and with Clip {1, 0, 39, 27} the pixels drawn are {4, 0, 34, 20}.
  SrcRect = IntersectRect(NormalizeTRect(SrcRect), {0, 0, Src.Width(), Src.Height()});
  Clip = IntersectRect(NormalizeTRect(Clip), {0, 0, Dst.Width(), Dst.Height()});
  Clip = IntersectRect(Clip, Bounds(X, Y, SrcRect.Width(), SrcRect.Height()));
  for (int DY = Clip.Top; DY < Clip.Bottom; ++DY)
    for (int DX = Clip.Left; DX < Clip.Right; ++DX) {
      // The placement origin (X, Y) matches the left and top of the source rectangle after it was
      // clipped to the source bitmap.
      const int SX = DX - X + SrcRect.Left, SY = DY - Y + SrcRect.Top;
      // The mask is read at the source position through its blue byte. Outside a smaller mask it
      // counts as 255, fully transparent; with no mask it is 0, fully opaque.
      const int m = Mask ? (SX < Mask->Width() && SY < Mask->Height() ? RowOf(*Mask, SY)[SX].Blue : 255) : 0;
      // Transparent pixels are skipped before Reference, so mode 1 draws nothing for them.
      if (m == 255) continue;
      TRGB& d = RowOf(Dst, DY)[DX];
      const TRGB R = Reference(Mode, d, RowOf(Src, SY)[SX]);
      // Opacity 100 with m = 55 gives W = 200, so a background of 0 under a layer of 255 becomes
      // 200.
      const int W = Opacity * (255 - m) / 100; // weight out of 255
      auto Mix = [&](uint8_t& D, uint8_t Rc) {
        // Without a mask the step is a percentage, for example 0 + 50 * 255 / 100 = 127. With a
        // mask it is W out of 255; both divisions truncate toward zero.
        if (!Mask)
          D = Opacity == 100 ? Rc : uint8_t(D + Opacity * (Rc - D) / 100);
        else
          D = uint8_t(D + (Rc - D) * W / 255);
      };
      Mix(d.Blue, R.Blue), Mix(d.Green, R.Green), Mix(d.Red, R.Red);
    }
}
} // namespace

TEST(BlendModes, BlendRect24MatchesReferenceInEveryModeAndWeighing) {
  TBitmap Src(37, 23), Dst(41, 29), Mask(37, 23);
  FillRandom(Src, 1);
  FillGreyMask(Mask, 2);
  // Each pass reseeds with 77 before the library call and again before the reference, so mode 1
  // makes the same draws on both sides.
  for (int Mode = 0; Mode < BlendModeCount; ++Mode)
    for (int Opacity : {100, 63})
      for (bool WithMask : {false, true}) {
        FillRandom(Dst, 3 + Mode);
        TBitmap Expected;
        Expected.Assign(Dst);
        // The source rectangle reaches past the bitmap on the left and bottom, and the offset
        // places it above the destination, so clipping is tested on every side.
        const TRect SrcRect{-3, 2, 30, 40}, Clip{1, 0, 39, 27};
        SeedRandom(77);
        BlendRect24(Src, SrcRect, Dst, 4, -1, Clip, Opacity, WithMask ? &Mask : nullptr, Mode);
        SeedRandom(77);
        ReferenceBlendRect(Src, SrcRect, Expected, 4, -1, Clip, Opacity, WithMask ? &Mask : nullptr, Mode);
        ASSERT_TRUE(ImagesMatch(Dst, Expected, 0, "blend"))
            << "mode " << Mode << " opacity " << Opacity << " mask " << WithMask;
      }
}

// Every (background, layer) byte pair of every channel mode through the row
// kernels, in each weighing and with both instruction sets: the blue channel
// holds a = row, b = column, the green one the pair swapped. A second image,
// wider than one pass of the kernels, crosses their chunk boundaries with
// random pixels and a mask that is partly fully transparent and partly not
// grey.
TEST(BlendModes, BlendRect24ChannelModesOnEveryBytePair) {
  // Each background and layer byte pair appears once in blue as (row, column) and once in green
  // the other way round; red stays random.
  TBitmap Src(256, 256), Dst(256, 256), Mask(256, 256);
  FillRandom(Src, 41);
  FillRandom(Dst, 42);
  FillGreyMask(Mask, 43);
  for (int Y = 0; Y < 256; ++Y)
    for (int X = 0; X < 256; ++X) {
      RowOf(Dst, Y)[X].Blue = uint8_t(Y), RowOf(Src, Y)[X].Blue = uint8_t(X);
      RowOf(Dst, Y)[X].Green = uint8_t(X), RowOf(Src, Y)[X].Green = uint8_t(Y);
    }
  // 2100 columns are wider than one pass of the kernels, so their chunk boundaries are crossed.
  TBitmap WideSrc(2100, 5), WideDst(2100, 5), WideMask(2100, 5);
  FillRandom(WideSrc, 44);
  FillRandom(WideDst, 45);
  FillGreyMask(WideMask, 46);
  // Row 2 is fully transparent over a long run in the middle of the wide image.
  for (int X = 1030; X < 2060; ++X) RowOf(WideMask, 2)[X] = {255, 255, 255};
  // Pixels whose bytes differ: only the first byte counts.
  RowOf(WideMask, 3)[100] = {10, 200, 30};
  // TRGB keeps blue first, so this pixel's blue byte is 255 and it is skipped, while the next
  // one's blue byte is 0 and it is fully opaque, whatever their other bytes.
  RowOf(Mask, 7)[9] = {255, 0, 0};
  RowOf(Mask, 8)[9] = {0, 255, 255};

  for (bool Baseline : {false, true}) {
    ForceBaselineKernels(Baseline);
    for (int Mode = 0; Mode < BlendModeCount; ++Mode) {
      // Mode 1 draws at random and modes 8 to 11 work in HSV; neither works one channel at a time.
      if (Mode == 1 || (Mode >= 8 && Mode <= 11)) continue;
      // A weight of 1 checks the smallest step that the integer weighing allows.
      for (int Opacity : {100, 63, 1})
        for (bool WithMask : {false, true})
          for (bool Wide : {false, true}) {
            const TBitmap& S = Wide ? WideSrc : Src;
            const TBitmap* M = WithMask ? (Wide ? &WideMask : &Mask) : nullptr;
            TBitmap Got, Want;
            Got.Assign(Wide ? WideDst : Dst);
            Want.Assign(Got);
            BlendRect24(S, WholeBitmapRect, Got, 0, 0, WholeBitmapRect, Opacity, M, Mode);
            ReferenceBlendRect(S, WholeBitmapRect, Want, 0, 0, WholeBitmapRect, Opacity, M, Mode);
            ASSERT_TRUE(ImagesMatch(Got, Want, 0, "channel-modes"))
                << "mode " << Mode << " opacity " << Opacity << " mask " << WithMask << " wide " << Wide << " baseline "
                << Baseline;
          }
    }
  }
  // Returns to the default kernels so later tests do not run the baseline ones.
  ForceBaselineKernels(false);
}

TEST(BlendModes, BlendRect24EdgeCases) {
  TBitmap Src(20, 20), Dst(20, 20), Before;
  FillRandom(Src, 10);
  FillRandom(Dst, 11);
  Before.Assign(Dst);
  // A weight of zero or less must leave every pixel as it was.
  for (int Opacity : {0, -5}) {
    BlendRect24(Src, WholeBitmapRect, Dst, 0, 0, WholeBitmapRect, Opacity, nullptr, 0);
    EXPECT_IMAGES_MATCH(Dst, Before);
  }
  TBitmap Clear(20, 20, pf24bit, clWhite), Opaque(20, 20, pf24bit, clBlack);
  // An all-white mask is 255 at every pixel, so nothing is drawn.
  BlendRect24(Src, WholeBitmapRect, Dst, 0, 0, WholeBitmapRect, 100, &Clear, 4);
  EXPECT_IMAGES_MATCH(Dst, Before);

  TBitmap Unmasked;
  Unmasked.Assign(Dst);
  // An all-black mask is 0 at every pixel, so the result must equal the merge with no mask.
  BlendRect24(Src, WholeBitmapRect, Dst, 0, 0, WholeBitmapRect, 100, &Opaque, 4);
  BlendRect24(Src, WholeBitmapRect, Unmasked, 0, 0, WholeBitmapRect, 100, nullptr, 4);
  EXPECT_IMAGES_MATCH(Dst, Unmasked);

  // The mask is read at the source position.
  TBitmap Mask(20, 20, pf24bit, clWhite), Black(20, 20, pf24bit, clBlack);
  RowOf(Mask, 10)[10] = {0, 0, 0};
  TBitmap White(20, 20, pf24bit, clWhite);
  // The source rectangle starts at (10, 10) and is placed at (0, 0), so the only opaque mask
  // pixel, at source (10, 10), lands on destination (0, 0). Destination (1, 0) reads mask (11,
  // 10), which is transparent, and destination (10, 10) lies outside the 10 x 10 placed area.
  BlendRect24(White, {10, 10, 20, 20}, Black, 0, 0, WholeBitmapRect, 100, &Mask, 0);
  EXPECT_EQ(RowOf(Black, 0)[0], Pixel(255, 255, 255));
  EXPECT_EQ(RowOf(Black, 0)[1], Pixel(0, 0, 0));
  EXPECT_EQ(RowOf(Black, 10)[10], Pixel(0, 0, 0));

  // A mask smaller than the source: beyond it counts as transparent.
  TBitmap Small(5, 3, pf24bit, clBlack), Target(20, 20, pf24bit, clBlack);
  // The black 5 x 3 mask lets only the top-left 5 x 3 source pixels through.
  BlendRect24(White, WholeBitmapRect, Target, 0, 0, WholeBitmapRect, 100, &Small, 0);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) ASSERT_EQ(RowOf(Target, Y)[X].Red, X < 5 && Y < 3 ? 255 : 0) << X << "," << Y;

  // An empty mask is no mask; a mask of another format is refused.
  TBitmap NoMask, Target2(20, 20, pf24bit, clBlack);
  BlendRect24(White, WholeBitmapRect, Target2, 0, 0, WholeBitmapRect, 100, &NoMask, 0);
  EXPECT_EQ(RowOf(Target2, 19)[19], Pixel(255, 255, 255));
  TBitmap Indexed(20, 20, pf8bit), Target3(20, 20, pf24bit, clBlack);
  // With the 8-bit mask nothing is drawn, so the black target stays black.
  BlendRect24(White, WholeBitmapRect, Target3, 0, 0, WholeBitmapRect, 100, &Indexed, 0);
  EXPECT_EQ(RowOf(Target3, 0)[0], Pixel(0, 0, 0));
}

TEST(BlendModes, BlendRect24OntoItselfReadsTheOriginal) {
  TBitmap B(16, 8), Copy, Expected;
  FillRandom(B, 21);
  Copy.Assign(B);
  Expected.Assign(B);
  // The expected image blends from an unchanged copy. When source and destination are one bitmap,
  // every read must see the original pixels, not ones the merge has already written.
  BlendRect24(Copy, WholeBitmapRect, Expected, 3, 2, WholeBitmapRect, 100, nullptr, 21);
  BlendRect24(B, WholeBitmapRect, B, 3, 2, WholeBitmapRect, 100, nullptr, 21);
  EXPECT_IMAGES_MATCH(B, Expected);
}

TEST(BlendModes, BlendStretchRect24) {
  TBitmap Src(2, 2);
  RowOf(Src, 0)[0] = Pixel(10, 0, 0);
  RowOf(Src, 0)[1] = Pixel(20, 0, 0);
  RowOf(Src, 1)[0] = Pixel(30, 0, 0);
  RowOf(Src, 1)[1] = Pixel(40, 0, 0);
  TBitmap Dst(6, 6, pf24bit, clBlack);
  // The 2 x 2 source is stretched onto the 4 x 4 area at (1, 1), so each source pixel covers a 2 x
  // 2 block and the red value steps by 10 across and by 20 down.
  BlendStretchRect24(Src, WholeBitmapRect, Dst, {1, 1, 5, 5}, WholeBitmapRect, 100, nullptr, 0);
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 0; X < 6; ++X) {
      const bool Inside = X >= 1 && X < 5 && Y >= 1 && Y < 5;
      const int Want = Inside ? 10 + 10 * ((X - 1) / 2) + 20 * ((Y - 1) / 2) : 0;
      ASSERT_EQ(RowOf(Dst, Y)[X].Red, Want) << X << "," << Y;
    }

  TBitmap Big(4, 4), Small(2, 2, pf24bit, clBlack);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) RowOf(Big, Y)[X] = Pixel(X * 10 + Y, 0, 0);
  // The reduction keeps the top-left pixel of each 2 x 2 block, source (0, 0), (2, 0), (0, 2) and
  // (2, 2), whose red values are X * 10 + Y: 0, 20, 2 and 22.
  BlendStretchRect24(Big, WholeBitmapRect, Small, {0, 0, 2, 2}, WholeBitmapRect, 100, nullptr, 0);
  EXPECT_EQ(RowOf(Small, 0)[0].Red, 0);
  EXPECT_EQ(RowOf(Small, 0)[1].Red, 20);
  EXPECT_EQ(RowOf(Small, 1)[0].Red, 2);
  EXPECT_EQ(RowOf(Small, 1)[1].Red, 22);

  // Same size: the offset merge at DstRect's corner, inside DstRect only.
  TBitmap A(10, 10), B(10, 10), C;
  FillRandom(A, 8);
  FillRandom(B, 9);
  C.Assign(B);
  BlendStretchRect24(A, {2, 2, 6, 6}, B, {3, 4, 7, 8}, WholeBitmapRect, 70, nullptr, 13);
  BlendRect24(A, {2, 2, 6, 6}, C, 3, 4, {3, 4, 7, 8}, 70, nullptr, 13);
  EXPECT_IMAGES_MATCH(B, C);

  // A reversed destination rectangle is empty.
  TBitmap Before;
  Before.Assign(Dst);
  // The left of the destination rectangle is greater than its right, so the image stays as it was.
  BlendStretchRect24(Src, WholeBitmapRect, Dst, {5, 5, 1, 1}, WholeBitmapRect, 100, nullptr, 0);
  EXPECT_IMAGES_MATCH(Dst, Before);
}

TEST(BlendModes, TranslateOnlyTransformMergesLikeTheOffsetMerge) {
  TBitmap Src(30, 20), Mask(30, 20), A(64, 48), B;
  FillRandom(Src, 40);
  FillGreyMask(Mask, 41);
  FillRandom(A, 42);
  B.Assign(A);
  TAffineTransformation T;
  T.SetSrcRect({0, 0, 30, 20});
  // A plain translation by (17, 9) must take the offset-merge path, placed at the corner of its
  // bounds, with the same clip, mask, weight and mode.
  T.Translate(17, 9);
  ASSERT_TRUE(T.TanslateOnly());
  const TRect Bounds = T.GetBounds();
  const TRect Clip{0, 10, 50, 40};
  BlendTransformRect24(Src, A, Bounds, Clip, T, 80, &Mask, 15);
  BlendRect24(Src, {0, 0, 30, 20}, B, Bounds.Left, Bounds.Top, Clip, 80, &Mask, 15);
  EXPECT_IMAGES_MATCH(A, B);
}

TEST(BlendModes, TransformedMergeTurnsAndMirrors) {
  TBitmap Src(4, 3);
  FillRandom(Src, 50);
  auto At = [](const TBitmap& B, int X, int Y) { return RowOf(B, Y)[X]; };

  // A quarter turn about (1.5, 1.5), moved by (3, 3): (x, y) goes to
  // (3 + y, 6 - x), so destination (X, Y) shows source (6 - Y, X - 3).
  TAffineTransformation Turn;
  Turn.SetSrcRect({0, 0, 4, 3});
  Turn.Rotate(1.5, 1.5, 90);
  Turn.Translate(3, 3);
  TBitmap Dst(12, 12, pf24bit, clBlack);
  BlendTransformRect24(Src, Dst, Turn.GetBounds(), WholeBitmapRect, Turn, 100, nullptr, 0);
  for (int Y = 0; Y < 12; ++Y)
    for (int X = 0; X < 12; ++X) {
      const int SX = 6 - Y, SY = X - 3;
      const bool Inside = SX >= 0 && SX < 4 && SY >= 0 && SY < 3;
      ASSERT_EQ(At(Dst, X, Y), Inside ? At(Src, SX, SY) : Pixel(0, 0, 0)) << X << "," << Y;
    }

  // A mirror keeps the bounds' size but must not be drawn as a plain copy.
  TAffineTransformation Mirror;
  Mirror.SetSrcRect({0, 0, 4, 3});
  // Scale(-1, 1) followed by a shift of 3 maps x to 3 - x, which TanslateOnly still reports as a
  // translation only.
  Mirror.Scale(-1, 1);
  Mirror.TranslateF(3, 0);
  ASSERT_TRUE(Mirror.TanslateOnly());
  TBitmap Flipped(4, 3, pf24bit, clBlack);
  BlendTransformRect24(Src, Flipped, Mirror.GetBounds(), WholeBitmapRect, Mirror, 100, nullptr, 0);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 4; ++X) ASSERT_EQ(At(Flipped, X, Y), At(Src, 3 - X, Y)) << X << "," << Y;
}

TEST(BlendModes, TransformedMergeReadsOnlyInsideTheSource) {
  TBitmap Src(10, 10, pf24bit, clWhite), Dst(20, 20, pf24bit, clBlack), Before;
  Before.Assign(Dst);
  TAffineTransformation T;
  T.Rotate(5, 5, 30);

  // Both empty rectangles must leave the destination as it was.
  T.SetSrcRect({}); // empty source rectangle: nothing
  BlendTransformRect24(Src, Dst, {0, 0, 20, 20}, WholeBitmapRect, T, 100, nullptr, 0);
  EXPECT_IMAGES_MATCH(Dst, Before);
  T.SetSrcRect({0, 0, 10, 10}); // empty destination rectangle: nothing
  BlendTransformRect24(Src, Dst, {0, 0, 0, 20}, WholeBitmapRect, T, 100, nullptr, 0);
  EXPECT_IMAGES_MATCH(Dst, Before);

  // A source rectangle reaching past the bitmap: only real pixels are read,
  // and a mask smaller than the source leaves the rest alone.
  T.SetSrcRect({-20, -20, 40, 40});
  // The black mask covers only the source's first 5 columns; past it the mask counts as
  // transparent, so only that 5 x 10 corner can show white.
  TBitmap Mask(5, 10, pf24bit, clBlack);
  BlendTransformRect24(Src, Dst, T.GetBounds(), WholeBitmapRect, T, 100, &Mask, 0);
  // Every white pixel comes from the 5 x 10 corner of the source (the inverse
  // turn written out here, before rounding to the nearest pixel).
  const double A = 30 * M_PI / 180, C = std::cos(A), S = std::sin(A);
  int White = 0;
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) {
      if (RowOf(Dst, Y)[X].Red != 255) continue;
      ++White;
      // Undoes the 30-degree turn about (5, 5) for each white destination pixel. The half-pixel
      // margins allow for rounding to the nearest source pixel, and 1e-9 allows for floating-point
      // error.
      const double U = 5 + (X - 5) * C - (Y - 5) * S, V = 5 + (X - 5) * S + (Y - 5) * C;
      EXPECT_TRUE(U > -0.5 - 1e-9 && U < 4.5 + 1e-9 && V > -0.5 - 1e-9 && V < 9.5 + 1e-9) << X << "," << Y;
    }
  // Makes sure the check above looked at enough pixels to count.
  EXPECT_GT(White, 30);

  // A projective mapping whose source has no width draws nothing.
  TProjectiveTransformation P;
  // Left and right are both 3, so the source has no width and the black destination must stay like
  // the black Before image.
  P.SetSrcRect({3, 0, 3, 10});
  P.SetP0({0, 0});
  P.SetP1({10, 0});
  P.SetP2({10, 10});
  P.SetP3({0, 10});
  TBitmap Dst2(20, 20, pf24bit, clBlack);
  BlendTransformRect24(Src, Dst2, {0, 0, 10, 10}, WholeBitmapRect, P, 100, nullptr, 0);
  EXPECT_IMAGES_MATCH(Dst2, Before);
}

TEST(BlendModes, BlendColorRect24) {
  TBitmap Dst(8, 8, pf24bit, RGB(200, 200, 200));
  // A negative weight moves away from the colour: 200 - (255 - 200) = 145, on the left half only.
  BlendColorRect24(clWhite, -100, Dst, {0, 0, 4, 8}, 0);
  EXPECT_EQ(RowOf(Dst, 3)[2], Pixel(145, 145, 145));
  EXPECT_EQ(RowOf(Dst, 3)[5], Pixel(200, 200, 200));
  // Mode 6 at weight 100 on the right half: 200 * 128 / 255 = 100, 200 * 64 / 255 = 50, and 0.
  BlendColorRect24(RGB(128, 64, 0), 100, Dst, {4, 0, 8, 8}, 6);
  EXPECT_EQ(RowOf(Dst, 0)[4], Pixel(100, 50, 0));
  // 100 + 50 * (0 - 100) / 100 = 50, and likewise 25 for green.
  BlendColorRect24(clBlack, 50, Dst, {4, 0, 8, 8}, 0);
  EXPECT_EQ(RowOf(Dst, 0)[4], Pixel(50, 25, 0));
  // At -100: 50 - (0 - 50) = 100, and 25 becomes 50.
  BlendColorRect24(clBlack, -300, Dst, {4, 0, 8, 8}, 0); // limited to -100
  EXPECT_EQ(RowOf(Dst, 0)[4], Pixel(100, 50, 0));
  TBitmap Before;
  Before.Assign(Dst);
  BlendColorRect24(clBlack, 0, Dst, WholeBitmapRect, 0);
  EXPECT_IMAGES_MATCH(Dst, Before);

  // A negative opacity clamps each channel on its own; a positive one weighs
  // the blend result, not the colour.
  TBitmap One(1, 1, pf24bit, RGB(100, 20, 100));
  // Per channel: 100 - 50 = 50, 20 - 180 clamps to 0, and 100 with 100 stays 100.
  BlendColorRect24(RGB(150, 200, 100), -100, One, WholeBitmapRect, 0);
  EXPECT_EQ(RowOf(One, 0)[0], Pixel(50, 0, 100));
  SetPx(One, 0, 0, Grey(200));
  BlendColorRect24(RGB(128, 128, 128), 50, One, WholeBitmapRect, 6);
  EXPECT_EQ(RowOf(One, 0)[0], Pixel(150, 150, 150)); // R = 100, 200 + 50 * (100 - 200) div 100
}

// An upright translation or scaling whose source rectangle reaches past the
// bitmap: every destination pixel of DstRect maps to source (SrcRect.Left +
// floor((x - DstRect.Left) / k), likewise for y), k the exact scale, and is
// drawn only when that source pixel exists; the others are left alone, as
// the general path leaves them.
struct TPartlyOutsideCase {
  // Used as the instantiation's name suffix and in the failure message.
  const char* Name;
  // Reaches past the 10 x 10 source on at least one side.
  TRect SrcRect;
  // The whole-number scale k used on both axes.
  int Scale;
};

// Each parameter set runs the test below once, named after its Name.
class TransformedPartlyOutside : public ::testing::TestWithParam<TPartlyOutsideCase> {};

TEST_P(TransformedPartlyOutside, DrawsOnlyWhereTheSourceExists) {
  const TPartlyOutsideCase& C = GetParam();
  TBitmap Src(10, 10), Dst(40, 40, pf24bit, clBlack), Expected;
  FillRandom(Src, 60);
  Expected.Assign(Dst);
  // For DoubledPastTopLeft this is Bounds(3, 2, 20, 20). Destination x = 3 maps to source column
  // -4, which is not drawn, and x = 11 maps to -4 + 8 / 2 = 0, which is.
  const TRect DstRect = Bounds(3, 2, C.SrcRect.Width() * C.Scale, C.SrcRect.Height() * C.Scale);
  TAffineTransformation T;
  T.SetSrcRect(C.SrcRect);
  T.Scale(C.Scale, C.Scale);
  T.Translate(DstRect.Left, DstRect.Top);
  // ScaleOnly confirms that the transformation is an upright scaling, the case the comment above
  // describes.
  ASSERT_TRUE(T.ScaleOnly());
  BlendTransformRect24(Src, Dst, DstRect, WholeBitmapRect, T, 100, nullptr, 0);
  auto SourceOf = [&](int D, int DstStart, int SrcStart) {
    return SrcStart + static_cast<int>(std::floor(double(D - DstStart) / C.Scale));
  };
  // The expected image starts as the untouched black copy and only takes pixels whose source
  // exists.
  for (int Y = std::max(DstRect.Top, 0); Y < std::min(DstRect.Bottom, 40); ++Y)
    for (int X = std::max(DstRect.Left, 0); X < std::min(DstRect.Right, 40); ++X) {
      const int SX = SourceOf(X, DstRect.Left, C.SrcRect.Left), SY = SourceOf(Y, DstRect.Top, C.SrcRect.Top);
      if (SX >= 0 && SX < 10 && SY >= 0 && SY < 10) RowOf(Expected, Y)[X] = RowOf(Src, SY)[SX];
    }
  EXPECT_IMAGES_MATCH(Dst, Expected, 0, C.Name);
}

INSTANTIATE_TEST_SUITE_P(BlendModes, TransformedPartlyOutside,
                         ::testing::Values(TPartlyOutsideCase{"TranslatedPastTopLeft", {-4, -2, 6, 8}, 1},
                                           TPartlyOutsideCase{"TranslatedPastBottomRight", {3, 5, 15, 12}, 1},
                                           TPartlyOutsideCase{"DoubledPastTopLeft", {-4, -2, 6, 8}, 2},
                                           TPartlyOutsideCase{"DoubledPastEveryEdge", {-3, -1, 13, 11}, 2}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Positions and rectangles at the ends of the int range: the offset merge
// lies wholly outside and draws nothing; a stretch onto a rectangle wider
// than the int range keeps its exact proportions; the general path maps
// every destination pixel to one source point.
TEST(BlendModes, MergesAtTheEndsOfTheIntRange) {
  TBitmap Src(10, 10), Dst(20, 20), Before;
  FillRandom(Src, 61);
  FillRandom(Dst, 62);
  Before.Assign(Dst);
  for (auto [X, Y] : {std::pair{INT_MAX - 2, 0}, std::pair{0, INT_MAX - 2}, std::pair{INT_MAX, INT_MAX},
                      std::pair{INT_MIN, 0}, std::pair{0, INT_MIN}}) {
    // Each offset puts the 10 x 10 source wholly outside the 20 x 20 destination, so the image
    // stays as it was.
    BlendRect24(Src, WholeBitmapRect, Dst, X, Y, WholeBitmapRect, 100, nullptr, 0);
    EXPECT_IMAGES_MATCH(Dst, Before, 0, "offset " + std::to_string(X) + "," + std::to_string(Y));
  }

  // Column (x - INT_MIN) * 10 / (2^32 - 1) = 5 for the first columns; rows
  // as given.
  BlendStretchRect24(Src, WholeBitmapRect, Dst, {INT_MIN, 0, INT_MAX, 20}, WholeBitmapRect, 100, nullptr, 0);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) ASSERT_EQ(RowOf(Dst, Y)[X], RowOf(Src, Y / 2)[5]) << X << "," << Y;

  TAffineTransformation Turn;
  Turn.SetSrcRect({0, 0, 10, 10});
  Turn.Rotate(5, 5, 30);
  TBitmap Turned(20, 20);
  FillRandom(Turned, 63);
  // The destination rectangle covers the whole int range, so the image can only be uniform if
  // every pixel maps to one source point; the top-left pixel is the one compared.
  BlendTransformRect24(Src, Turned, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, WholeBitmapRect, Turn, 100, nullptr, 0);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) ASSERT_EQ(RowOf(Turned, Y)[X], RowOf(Turned, 0)[0]) << X << "," << Y;
}

// ---- The per-pixel operations through the selected blend function ----

TEST(BlendModes, PerPixelOperationsListedValues) {
  // Picks which per-pixel operation a case goes through.
  enum TOp { Opacity, PercentSigned, Alpha, AlphaSigned, Mask, MaskOpacity };
  struct Case {
    TOp Op;
    int Mode;
    TRGB d, s;
    // A percent for Opacity and PercentSigned, an alpha out of 255 for Alpha and AlphaSigned, and
    // the weight in percent for MaskOpacity.
    int Weight, m; // the operation's percent or alpha; the mask byte
    TRGB R;
  };
  // Alpha 128 gives 0 + 128 * 255 / 255 = 128. AlphaSigned -51 gives 100 - 51 * 100 / 255 = 80.
  // PercentSigned 300 gives 100 + 300 * 50 / 100 = 250. In mode 21, 200 + 100 clamps to 255.
  for (const Case& C : {
           Case{Opacity, 0, Grey(0), Grey(255), 50, 0, Grey(127)},   // 0 + 50 * 255 div 100, truncated
           Case{Opacity, 0, Grey(0), Grey(255), 150, 0, Grey(255)},  // above 100: R
           Case{Opacity, 0, Grey(9), Grey(255), -20, 0, Grey(9)},    // no weight below 0
           Case{Opacity, 6, Grey(200), Grey(100), 50, 0, Grey(139)}, // R = 78: 200 - 61
           Case{PercentSigned, 0, Grey(100), Grey(150), -100, 0, Grey(50)},
           Case{PercentSigned, 0, Rgb(100, 20, 100), Rgb(150, 200, 100), -100, 0, Rgb(50, 0, 100)},
           Case{PercentSigned, 0, Grey(100), Grey(150), 300, 0, Grey(250)}, // no shortcut above 100
           Case{PercentSigned, 21, Grey(200), Grey(100), 200, 0, Grey(255)},
           Case{Alpha, 0, Grey(0), Grey(255), 128, 0, Grey(128)},
           Case{Alpha, 3, Grey(90), Grey(10), 255, 0, Grey(90)},
           Case{AlphaSigned, 0, Grey(100), Grey(200), -255, 0, Grey(0)},
           Case{AlphaSigned, 0, Grey(100), Grey(200), -51, 0, Grey(80)},
           Case{Mask, 0, Grey(0), Grey(255), 0, 0, Grey(255)},
           Case{Mask, 0, Grey(0), Grey(255), 0, 255, Grey(0)},
           Case{Mask, 0, Grey(0), Grey(255), 0, 55, Grey(200)},
           Case{MaskOpacity, 0, Grey(0), Grey(255), 50, 55, Grey(100)}, // W = 50 * 200 div 100
           Case{MaskOpacity, 0, Grey(0), Grey(255), 100, 0, Grey(255)},
       }) {
    // The per-pixel operations use the selected mode, so it has to be selected before each case.
    SelectBlendMode(C.Mode);
    TRGB d = C.d;
    switch (C.Op) {
    case Opacity:
      BlendPixelOpacity(d, C.s, C.Weight);
      break;
    case PercentSigned:
      BlendPixelPercentSigned(d, C.s, C.Weight);
      break;
    case Alpha:
      BlendPixelAlpha(d, C.s, C.Weight);
      break;
    case AlphaSigned:
      BlendPixelAlphaSigned(d, C.s, C.Weight);
      break;
    case Mask:
      BlendPixelMask(d, C.s, Grey(C.m));
      break;
    case MaskOpacity:
      BlendPixelMaskOpacity(d, C.s, Grey(C.m), C.Weight);
      break;
    }
    EXPECT_EQ(d, C.R) << "operation " << C.Op << " mode " << C.Mode << " weight " << C.Weight << " m " << C.m;
  }
}

TEST(BlendModes, SelectionTakesTheLowByteAndMergesLeaveTheirModeSelected) {
  // 26 and 255 lie outside 0 to 25, and 256 and -256 have the low byte 0, so each selects mode 0.
  for (int Mode : {26, 255, 256, -256}) {
    SelectBlendMode(Mode);
    EXPECT_EQ(CurrentBlendMode(), 0) << Mode;
  }
  SelectBlendMode(256 + 6);
  EXPECT_EQ(CurrentBlendMode(), 6);
  TBitmap Src(4, 4, pf24bit, clWhite), Dst(4, 4, pf24bit, clBlack);
  BlendRect24(Src, WholeBitmapRect, Dst, 0, 0, WholeBitmapRect, 100, nullptr, 21);
  EXPECT_EQ(CurrentBlendMode(), 21);
  BlendColorRect24(clRed, 40, Dst, WholeBitmapRect, 256 + 13);
  EXPECT_EQ(CurrentBlendMode(), 13);
  // 300 has the low byte 44, which lies outside 0 to 25, so mode 0 stays selected.
  BlendStretchRect24(Src, WholeBitmapRect, Dst, {0, 0, 2, 2}, WholeBitmapRect, 100, nullptr, 300);
  EXPECT_EQ(CurrentBlendMode(), 0);
}

namespace {
// A merge written with the named per-pixel operations, as the merges choose
// them: BlendPixel or BlendPixelOpacity without a mask, BlendPixelMask or
// BlendPixelMaskOpacity with one, fully transparent mask pixels skipped.
// SourceOf maps a destination pixel to its source pixel (false: none).
template <class Map>
void PerPixelMerge(const TBitmap& Src, TBitmap& Dst, const TBitmap* Mask, int Opacity, int Mode, Map SourceOf) {
  // Selected once, because every operation below uses the selected mode.
  SelectBlendMode(Mode);
  for (int Y = 0; Y < Dst.Height(); ++Y)
    for (int X = 0; X < Dst.Width(); ++X) {
      TPoint S;
      // A destination pixel with no source pixel is left as it is.
      if (!SourceOf(X, Y, S)) continue;
      TRGB& d = RowOf(Dst, Y)[X];
      const TRGB s = RowOf(Src, S.Y)[S.X];
      if (!Mask) {
        // Weights of 100 and above take the unweighted operation, as the merges do.
        Opacity >= 100 ? BlendPixel(d, s) : BlendPixelOpacity(d, s, Opacity);
        continue;
      }
      // The mask is read at the source pixel; a blue byte of 255 is skipped before any draw, which
      // keeps mode 1's draws in line.
      const TRGB M = RowOf(*Mask, S.Y)[S.X];
      if (M.Blue == 255) continue;
      Opacity >= 100 ? BlendPixelMask(d, s, M) : BlendPixelMaskOpacity(d, s, M, Opacity);
    }
}
} // namespace

// The merge loops and the per-pixel operations are one definition: every
// mode, weighing and mask gives the same pixels both ways, at 1:1 (the row
// kernels of both instruction sets), stretched, and for a flat colour.
TEST(BlendModes, MergesEqualThePerPixelOperationsInEveryMode) {
  // 300 columns, so the 1:1 merge runs its row kernels over a longer row as well as its tail.
  TBitmap Src(300, 7), Mask(300, 7), Base(300, 7);
  FillRandom(Src, 41);
  FillGreyMask(Mask, 42);
  FillRandom(Base, 43);
  for (bool Baseline : {false, true}) {
    ForceBaselineKernels(Baseline);
    for (int Mode = 0; Mode < BlendModeCount; ++Mode)
      for (int Opacity : {100, 37})
        for (const TBitmap* M : {static_cast<const TBitmap*>(nullptr), static_cast<const TBitmap*>(&Mask)}) {
          SCOPED_TRACE("mode " + std::to_string(Mode) + " opacity " + std::to_string(Opacity) + " mask " +
                       std::to_string(M != nullptr) + " baseline " + std::to_string(Baseline));
          TBitmap Got, Want;
          Got.Assign(Base);
          Want.Assign(Base);
          // Reseeding before each side gives mode 1 the same draws in the same pixel order.
          SeedRandom(9);
          BlendRect24(Src, WholeBitmapRect, Got, 0, 0, WholeBitmapRect, Opacity, M, Mode);
          SeedRandom(9);
          PerPixelMerge(Src, Want, M, Opacity, Mode, [](int X, int Y, TPoint& S) {
            S = {X, Y};
            return true;
          });
          ASSERT_TRUE(ImagesMatch(Got, Want, 0, "offset"));

          // Twice as wide, the same height: each source column twice.
          TBitmap Wide(600, 7), WideWant;
          FillRandom(Wide, 44);
          WideWant.Assign(Wide);
          SeedRandom(9);
          // The source is stretched to twice its width at the same height, so destination column X
          // shows source column X / 2.
          BlendStretchRect24(Src, WholeBitmapRect, Wide, {0, 0, 600, 7}, WholeBitmapRect, Opacity, M, Mode);
          SeedRandom(9);
          PerPixelMerge(Src, WideWant, M, Opacity, Mode, [](int X, int Y, TPoint& S) {
            S = {X / 2, Y};
            return true;
          });
          ASSERT_TRUE(ImagesMatch(Wide, WideWant, 0, "stretch"));
        }
    for (int Mode = 0; Mode < BlendModeCount; ++Mode)
      for (int Opacity : {100, 37, -60}) {
        SCOPED_TRACE("colour mode " + std::to_string(Mode) + " opacity " + std::to_string(Opacity));
        TBitmap Got, Want;
        Got.Assign(Base);
        Want.Assign(Base);
        const TRGB C = Rgb(30, 140, 220);
        SeedRandom(9);
        BlendColorRect24(RGB(30, 140, 220), Opacity, Got, WholeBitmapRect, Mode);
        SeedRandom(9);
        SelectBlendMode(Mode);
        for (int Y = 0; Y < Want.Height(); ++Y)
          for (int X = 0; X < Want.Width(); ++X) {
            TRGB& d = RowOf(Want, Y)[X];
            // Weight 100 takes BlendPixel, a positive weight BlendPixelOpacity, and -60 the signed
            // percentage.
            Opacity == 100 ? BlendPixel(d, C)
            : Opacity > 0  ? BlendPixelOpacity(d, C, Opacity)
                           : BlendPixelPercentSigned(d, C, Opacity);
          }
        ASSERT_TRUE(ImagesMatch(Got, Want, 0, "colour"));
      }
  }
  // Returns to the default kernels for the tests that follow.
  ForceBaselineKernels(false);
}
