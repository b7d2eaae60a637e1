/*
 * Checks the pure arithmetic behind print layout: TPrintPage, made from a printable area in device
 * pixels, a resolution and a unit, converts between that unit and device pixels, and free
 * functions derive from it the starting zoom, scale bar position, zoom for a typed size, print
 * rectangle, real size, field checks, crop marks and preview. Landscape builds the 6000 x 4000
 * page at 600 dpi that most tests share.
 */
#include "extensions/PrintLayout.h"

#include <gtest/gtest.h>

namespace {

// A 10 x 6.67 inch printable area at 600 dpi (25.4 x 16.93 cm).
TPrintPage Landscape(TPrintUnit Unit) { return TPrintPage::Make(6000, 4000, 600, Unit); }

TEST(PrintLayoutTest, PageInEitherUnit) {
  const TPrintPage Cm = Landscape(puCentimetres), In = Landscape(puInches);
  // 6000 px at 600 dpi is 10 inches, 25.4 cm; 4000 px is 6.667 inches, 16.933 cm.
  EXPECT_DOUBLE_EQ(Cm.LPageUnit, 25.4);
  EXPECT_NEAR(Cm.HPageUnit, 16.9333, 1e-4);
  EXPECT_DOUBLE_EQ(In.LPageUnit, 10);
  EXPECT_EQ(Cm.UnitToDevice(2.54, true), 600);
  EXPECT_EQ(In.UnitToDevice(1, false), 600);
  EXPECT_DOUBLE_EQ(In.DeviceToUnit(1500, true), 2.5);
  // 0.00075 inch is 0.45 device pixel, which rounds down to zero.
  EXPECT_EQ(In.UnitToDevice(0.00075, true), 0) << "0.45 device pixel";
}

TEST(PrintLayoutTest, EmptyPageGivesZeroNotInfinity) {
  // A zero page gives zero from every conversion and from the preview factor instead of dividing
  // by zero.
  const TPrintPage Empty = TPrintPage::Make(0, 0, 0, puCentimetres);
  EXPECT_EQ(Empty.DeviceToUnit(100, true), 0);
  EXPECT_EQ(Empty.UnitToDevice(5, false), 0);
  EXPECT_EQ(LayoutPreview(Empty, 8, 200).FacteurApercu, 0);
}

TEST(PrintLayoutTest, ThreeByTwoImageStartsAtEightyPercentOfTheFit) {
  const TPrintPage Page = Landscape(puCentimetres);
  const double SB = 2; // 3000 x 2000 fills 6000 x 4000 at zoom 2
  const double Zoom = InitialZoom(SB);
  // The start is 80 % of the fit factor, 0.8 x 2 = 1.6, the scale bar at 80.
  EXPECT_DOUBLE_EQ(Zoom, 1.6);
  EXPECT_EQ(ScalePosition(Zoom, SB), 80);
  const double W = Page.DeviceToUnit(3000 * Zoom, true), H = Page.DeviceToUnit(2000 * Zoom, false);
  EXPECT_NEAR(W, 0.8 * 25.4, 1e-9);
  EXPECT_NEAR(H, W / 1.5, 1e-9);
  // 3000 px over 8 inches (20.32 cm) gives 375 pixels per inch.
  EXPECT_NEAR(RelativeResolution(puCentimetres, 3000, 2000, W, H), 375, 1e-9);
  EXPECT_EQ(InitialZoom(100), 10) << "never more than ten device pixels per image pixel";
}

TEST(PrintLayoutTest, ScaleBarAndTypedSize) {
  EXPECT_DOUBLE_EQ(ScaleFactor(50, 2), 1);
  EXPECT_EQ(ScalePercent(50, 0.333), 16);
  // 10 cm wide on a landscape page: the zoom is read on the width.
  const TPrintPage Page = Landscape(puCentimetres);
  const double Zoom = ZoomForSize(Page, 3000, 2000, 10, 6.67);
  // 3000 px at zoom 1 is 5 inches, 12.7 cm, so 10 cm needs 10 / 12.7, about 0.787; on a fit of 2
  // the bar sits at 39.
  EXPECT_NEAR(Zoom, 10 / 12.7, 1e-9);
  EXPECT_EQ(ScalePosition(Zoom, 2), 39);
  // On a portrait page the height decides.
  const TPrintPage Portrait = TPrintPage::Make(4000, 6000, 600, puInches);
  // The image is 5 inches high at zoom 1, so 2.5 inches gives 0.5 and the typed width of 99 is
  // ignored.
  EXPECT_NEAR(ZoomForSize(Portrait, 2000, 3000, 99, 2.5), 0.5, 1e-9);
  EXPECT_EQ(RoundTenth(374.96), 375.0);
  EXPECT_EQ(RoundTenth(0.25), 0.2) << "ties to even";
}

TEST(PrintLayoutTest, PrintRectFromTypedValues) {
  const TPrintPage Page = Landscape(puInches);
  // In inches at 600 dpi, left 1 and top 0.5 give 600 and 300, and a 5 x 2.5 size gives a right
  // edge of 3600 and a bottom of 1800.
  EXPECT_EQ(PrintRect(Page, 1, 0.5, 5, 2.5), (TRect{600, 300, 3600, 1800}));
}

TEST(PrintLayoutTest, RealSizeFromResolution) {
  const TPrintPage Page = Landscape(puInches);
  const TRealSize At300 = RealSizeFits(Page, 3000, 2000, 300);
  EXPECT_DOUBLE_EQ(At300.Width, 10);
  EXPECT_NEAR(At300.Height, 6.6667, 1e-4);
  EXPECT_TRUE(At300.Fits) << "up to 0.1 beyond the page still fits";
  const TRealSize At72 = RealSizeFits(Page, 3000, 2000, 72);
  EXPECT_NEAR(At72.Width, 41.67, 0.01);
  EXPECT_FALSE(At72.Fits);
  EXPECT_NEAR(RealSizeFits(Landscape(puCentimetres), 3000, 2000, 300).Width, 25.4, 1e-9);
  EXPECT_FALSE(RealSizeFits(Page, 3000, 2000, 0).Fits) << "no resolution, no real size";
}

struct FieldCase {
  double X, Y, W, H;
  TPrintFieldError Error;
  double Limit;
};

class PrintFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(PrintFieldTest, FirstFailingRuleAndItsLimit) {
  const FieldCase& C = GetParam();
  const TPrintFieldCheck Check = CheckPrintFields(Landscape(puCentimetres), C.X, C.Y, C.W, C.H);
  EXPECT_EQ(Check.Error, C.Error);
  if (C.Error != TPrintFieldError::None) {
    EXPECT_NEAR(Check.Limit, C.Limit, 1e-4);
  }
}

// The page is 25.4 x 16.9333 cm: 5.4 + 20 exactly fills the width and 5.405 still passes, while
// 5.42 fails on the left with limit 25.4 - 20; a top of 7 fails with limit 16.9333 - 10, and when
// both position fields fail the left is reported.
INSTANTIATE_TEST_SUITE_P(Cases, PrintFieldTest,
                         ::testing::Values(FieldCase{0, 0, 20, 10, TPrintFieldError::None, 0},
                                           FieldCase{5.4, 6.93, 20, 10, TPrintFieldError::None, 0},
                                           FieldCase{5.405, 6.94, 20, 10, TPrintFieldError::None, 0},
                                           FieldCase{0, 0, 0.9, 10, TPrintFieldError::Width, 25.4},
                                           FieldCase{0, 0, 25.42, 10, TPrintFieldError::Width, 25.4},
                                           FieldCase{0, 0, 20, 17, TPrintFieldError::Height, 16.9333},
                                           FieldCase{5.42, 0, 20, 10, TPrintFieldError::Left, 5.4},
                                           FieldCase{0, 7, 20, 10, TPrintFieldError::Top, 6.9333},
                                           FieldCase{9, 9, 20, 10, TPrintFieldError::Left, 5.4}));

TEST(PrintLayoutTest, CropMarksAtTheCornersAndMiddles) {
  const TPrintPage Page = Landscape(puCentimetres);
  const TRect R{1000, 1000, 3000, 2000};
  // Far = Round(0.8 cm) = 189, Near = Round(0.1 cm) = 24 device pixels.
  const std::vector<TPrintLine> TwoToOne = CutMarks(Page, R, 200, 100);
  ASSERT_EQ(TwoToOne.size(), 10u);
  EXPECT_EQ(TwoToOne[0], (TPrintLine{{811, 1000}, {976, 1000}}));
  EXPECT_EQ(TwoToOne[5], (TPrintLine{{3000, 2189}, {3000, 2024}}));
  EXPECT_EQ(TwoToOne[8], (TPrintLine{{2000, 811}, {2000, 976}}));
  EXPECT_EQ(TwoToOne[9], (TPrintLine{{2000, 2189}, {2000, 2024}}));
  EXPECT_EQ(CutMarks(Page, R, 400, 300).size(), 8u) << "4:3 has no middle marks";
  const std::vector<TPrintLine> Tall = CutMarks(Page, {0, 0, 100, 301}, 100, 301);
  // A 301-pixel-high rectangle puts its side middle marks at row 150.
  EXPECT_EQ(Tall[8], (TPrintLine{{-189, 150}, {-24, 150}}));
  // Inches: the same physical lengths.
  EXPECT_EQ(CutMarks(Landscape(puInches), R, 200, 100), TwoToOne);
}

TEST(PrintLayoutTest, PreviewPageInTheSquare) {
  const TPreviewPage Wide = LayoutPreview(Landscape(puCentimetres), 8, 200);
  EXPECT_DOUBLE_EQ(Wide.FacteurApercu, 200.0 / 6000);
  // The factor is 200 / 6000; the 4000-pixel height becomes 133 pixels, placed 8 pixels in from
  // the square's corner.
  EXPECT_EQ(Wide.Page, (TRect{8, 8, 208, 141}));
  const TPreviewPage Tall = LayoutPreview(TPrintPage::Make(4000, 6000, 600, puInches), 8, 200);
  // On a portrait page the 133-pixel width is centred in the 200-pixel square: 8 + 67 / 2 gives a
  // left edge of 41.
  EXPECT_EQ(Tall.Page, (TRect{41, 8, 174, 208}));
}

} // namespace
