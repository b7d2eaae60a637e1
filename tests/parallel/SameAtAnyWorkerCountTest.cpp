// Every routine whose rows run in bands gives the same bytes at one worker
// and at several, on sizes that split unevenly into bands, over a part of
// the image as well as the whole.
#include "filters/Blur24.h"
#include "filters/Convolution.h"
#include "filters/Distortions24.h"
#include "filters/Filtres24.h"
#include "platform/WorkerPool.h"
#include "raster/BlendModes.h"
#include "raster/Resampling.h"
#include "raster/Rotation24.h"
#include "raster/Stretching.h"
#include "raster/TransformData.h"
#include "raster/TransformFunc.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Both sizes are prime, so no worker count above one splits the rows or columns into equal bands.
constexpr int Width = 613, Height = 409;
// An inner rectangle, inset on every side, so routines given a part must leave the margins as they
// were and still band only the rows inside.
const TRect Part{37, 21, 590, 398};

// The name labels a mismatch. Run may change Image, which is always a fresh copy of the source.
struct TRoutine {
  std::string Name;
  // Makes Result from a fresh copy of the source image.
  std::function<void(TBitmap& Image, TBitmap& Result)> Run;
};

// Lets a routine that works in place fit the two-bitmap form: the changed copy becomes the result.
void InPlace(TBitmap& Image, TBitmap& Result, const std::function<void(TBitmap&)>& F) {
  F(Image);
  Result.Assign(Image);
}

// Built once, on first call. The instantiation below asks for the list's size while tests are
// being registered, and a local static is constructed at that call, whatever order the file-level
// statics start in.
const std::vector<TRoutine>& Routines() {
  static const std::vector<TRoutine> List{
      {"Lanczos3 reduction", [](TBitmap& I, TBitmap& R) { ResampleBitmap(307, 205, 5, 0, I, R); }},
      {"Mitchell enlargement", [](TBitmap& I, TBitmap& R) { ResampleBitmap(1231, 817, 6, 0, I, R); }},
      {"Gaussian blur", [](TBitmap& I, TBitmap& R) { InPlace(I, R, [](TBitmap& B) { GaussianBlurRadius(B, 9, Part); }); }},
      {"box blur", [](TBitmap& I, TBitmap& R) { InPlace(I, R, [](TBitmap& B) { BoxBlur(B, 4, 6, Part); }); }},
      {"median", [](TBitmap& I, TBitmap& R) { InPlace(I, R, [](TBitmap& B) { Median24(B, 2, Part); }); }},
      {"maximum", [](TBitmap& I, TBitmap& R) { InPlace(I, R, [](TBitmap& B) { Maximum24(B, 3, WholeBitmapRect); }); }},
      {"de-noise", [](TBitmap& I, TBitmap& R) { InPlace(I, R, [](TBitmap& B) { DeNoiseRGB24(B, 2, 80, 10, Part); }); }},
      {"brightness table", [](TBitmap& I, TBitmap& R) { InPlace(I, R, [](TBitmap& B) { Brightness24(B, 30, Part); }); }},
      {"saturation",
       [](TBitmap& I, TBitmap& R) { InPlace(I, R, [](TBitmap& B) { SaturationRGB24(B, -40, 25, 70, Part); }); }},
      {"hue shift", [](TBitmap& I, TBitmap& R) { InPlace(I, R, [](TBitmap& B) { HueShift24(B, 137, Part); }); }},
      {"levels tables", [](TBitmap& I, TBitmap& R) {
         InPlace(I, R, [](TBitmap& B) {
           LevelsRGB24(B, 1.2, 10, 240, 0, 255, 0.9, 5, 250, 0, 255, 1.0, 20, 230, 10, 245, WholeBitmapRect);
         });
       }},
      {"rotation", [](TBitmap& I, TBitmap& R) { RotateBitmapAngleTo(I, R, 30, true, clWhite, amBicubic); }},
      {"twirl", [](TBitmap& I, TBitmap& R) { Twirl24(I, R, 2.5, clNone, Part, amBilinear, false); }},
      {"skew", [](TBitmap& I, TBitmap& R) { Skew24(I, R, 0.2, -0.1, clBlack, amMitchell); }},
      {"bilinear stretch", [](TBitmap& I, TBitmap& R) {
         // The result is made before stretching. The destination rectangle starts left of the
         // result, so clipping against the destination is exercised.
         R.Assign(TBitmap(901, 533, pf24bit, clBlack));
         StretchRect24Bilinear(I, Part, R, {-5, 3, 890, 530}, WholeBitmapRect);
       }},
      {"masked bicubic stretch", [](TBitmap& I, TBitmap& R) {
         TBitmap Mask;
         // The mask is a copy of the image, so its weight changes from pixel to pixel.
         Mask.Assign(I);
         R.Assign(TBitmap(701, 467, pf24bit, clBlue));
         StretchRect24Interpolated(I, WholeBitmapRect, R, {0, 0, 701, 467}, WholeBitmapRect, amBicubic, 70, &Mask);
       }},
      // A channel mode, a mode of the whole pixel, through a mask and stretched.
      {"masked blend", [](TBitmap& I, TBitmap& R) {
         TBitmap Mask, Layer;
         Mask.Assign(I);
         Layer.Assign(I);
         // The flipped layer differs from the result it is blended onto, so every blended pixel
         // depends on both images.
         FlipRotateBitmap(Layer, 1);
         R.Assign(I);
         BlendRect24(Layer, WholeBitmapRect, R, 11, -7, WholeBitmapRect, 80, &Mask, 5);
         // The second blend reads pixels the first one wrote. Its offsets and clip rectangle give
         // bands that start and end at other rows.
         BlendRect24(Layer, WholeBitmapRect, R, -3, 9, Part, 100, nullptr, 9);
       }},
      {"stretched blend", [](TBitmap& I, TBitmap& R) {
         // The grey fill gives defined pixels outside the stretched area, which the comparison
         // also covers.
         R.Assign(TBitmap(977, 655, pf24bit, clGray));
         BlendStretchRect24(I, Part, R, {2, 3, 970, 650}, WholeBitmapRect, 60, nullptr, 3);
       }},
      {"affine drawing", [](TBitmap& I, TBitmap& R) {
         TAffineTransformation T;
         T.SetSrcRect(BitmapRect(I));
         T.Rotate(300, 200, 17);
         T.Scale(1.3, 0.9);
         // The source rectangle is set, then the rotation and scale, and Prepare runs last, before
         // drawing.
         T.Prepare();
         R.Assign(TBitmap(800, 600, pf24bit, clYellow));
         DrawTransformed(I, R, T, amBilinear, clNone);
       }},
  };
  return List;
}

class SameAtAnyWorkerCount : public ::testing::TestWithParam<size_t> {
protected:
  // Count 0 is restored after each routine, as the other parallel suites do, so the 7 set here
  // does not carry over.
  void TearDown() override { SetWorkerCount(0); }
};

TEST_P(SameAtAnyWorkerCount, GivesTheSameBytes) {
  const TRoutine& Routine = Routines()[GetParam()];
  TBitmap Source(Width, Height, pf24bit);
  FillRandom(Source, 64);
  const auto RunWith = [&](int Workers, TBitmap& Result) {
    SetWorkerCount(Workers);
    TBitmap Image;
    // Each run starts from its own copy of the same seeded source. An in-place routine at one
    // worker therefore cannot change what the seven-worker run reads.
    Image.Assign(Source);
    Routine.Run(Image, Result);
  };
  TBitmap One, Seven;
  RunWith(1, One);
  // Stops before comparing if the routine produced nothing, since two empty results would match.
  ASSERT_FALSE(One.Empty());
  // Seven workers: more bands than cores on most machines, uneven bands.
  RunWith(7, Seven);
  EXPECT_IMAGES_MATCH(Seven, One, 0, Routine.Name);
}

// One test per routine, indices 0 up to the list's size with the end excluded, so a new entry in
// the list is tested with no further change.
INSTANTIATE_TEST_SUITE_P(Routines, SameAtAnyWorkerCount, ::testing::Range(size_t{0}, Routines().size()));

} // namespace
