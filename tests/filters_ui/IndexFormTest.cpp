// Indexed colours: each choice of the dialog gives the colour count it
// states, read back from the result; a 1 x 1 or single-colour image keeps
// its colour; the dialog applies the same reduction and sets the count.
#include "FilterDialogFixture.h"

#include "files/ColorDepth.h"
#include "filters/ui/IndexForm.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QTabWidget>

#include <set>

namespace {

// Gathers the distinct colours by turning every pixel into a TColor. The set's size is the colour
// count the tests compare against each palette size.
std::set<TColor> Colours(const TBitmap& B) {
  std::set<TColor> S;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) S.insert(TRGBToColor(Px(B, X, Y)));
  return S;
}

// Returns true when each distinct colour has equal red, green and blue. An image with no pixels
// gives an empty set and so also returns true.
bool AllGrey(const TBitmap& B) {
  for (TColor C : Colours(B))
    if (GetRValue(C) != GetGValue(C) || GetGValue(C) != GetBValue(C)) return false;
  return true;
}

// A 64 x 48 image filled from seed 11 is reduced once per palette choice, first without and then
// with diffusion, always starting again from a fresh copy of the same source.
TEST(IndexColors, EachChoiceGivesTheColourCountItStates) {
  TBitmap Src(64, 48, pf24bit);
  FillRandom(Src, 11);
  // Count is the size the choice states. Grey marks the system items whose palette holds only grey
  // shades: items 0 to 4 do, while items 5 and 6 give colours.
  const struct {
    int Page, Item, Count;
    bool Grey;
  } Cases[] = {{ipOptimized, 0, 8, false},  {ipOptimized, 1, 16, false}, {ipOptimized, 2, 32, false},
               {ipOptimized, 3, 64, false}, {ipOptimized, 4, 128, false}, {ipOptimized, 5, 256, false},
               {ipSystem, 0, 2, true},      {ipSystem, 1, 2, true},       {ipSystem, 2, 4, true},
               {ipSystem, 3, 16, true},     {ipSystem, 4, 256, true},     {ipSystem, 5, 20, false},
               {ipSystem, 6, 256, false}};
  for (const auto& C : Cases) {
    for (bool Diffusion : {false, true}) {
      TBitmap B;
      B.Assign(Src);
      // The last argument is the colour count the image is said to hold. 16777216 is 256 cubed, so
      // no choice can be large enough to skip the reduction.
      IndexColors24(B, C.Page, C.Item, Diffusion, 16777216);
      const size_t Found = Colours(B).size();
      EXPECT_EQ(IndexColorCount(C.Page, C.Item), C.Count);
      EXPECT_LE(Found, size_t(C.Count)) << C.Page << "/" << C.Item;
      // The lower bound shows the image was truly mapped onto the palette rather than flattened.
      // For 256 it needs more than 32 colours, for 8 more than 1, and a two-colour palette must
      // use both.
      EXPECT_GT(Found, size_t(C.Count == 2 ? 1 : C.Count / 8)) << C.Page << "/" << C.Item; // really reduced, not flat
      EXPECT_EQ(AllGrey(B), C.Grey) << C.Page << "/" << C.Item;
    }
  }
  // The web choice uses the 216 web colours: every channel a multiple of 51.
  TBitmap Web;
  Web.Assign(Src);
  // 51 is 255 / 5, so each channel takes six levels from 0 to 255, and 6 x 6 x 6 = 216. The
  // remainders are never negative, so their sum is zero only when each one is zero.
  IndexColors24(Web, ipSystem, 6, true, 16777216);
  for (TColor C : Colours(Web)) EXPECT_EQ((GetRValue(C) % 51) + (GetGValue(C) % 51) + (GetBValue(C) % 51), 0);
}

TEST(IndexColors, OneColourImagesKeepTheirColour) {
  for (const auto& [W, H] : {std::pair{1, 1}, std::pair{17, 9}}) {
    // Items 0 to 5 are every optimised palette size, from 8 to 256.
    for (int Item = 0; Item < 6; ++Item) {
      for (bool Diffusion : {false, true}) {
        TBitmap B(W, H, pf24bit, RGB(200, 40, 90));
        IndexColors24(B, ipOptimized, Item, Diffusion, 16777216);
        EXPECT_EQ(Colours(B), std::set<TColor>{RGB(200, 40, 90)}) << W << "x" << H << " " << Item;
      }
    }
    // System item 2 is a four-grey palette, so the colour itself may be mapped to a grey. The test
    // only requires the image to stay a single colour.
    TBitmap B(W, H, pf24bit, RGB(200, 40, 90));
    IndexColors24(B, ipSystem, 2, true, 16777216);
    EXPECT_EQ(Colours(B).size(), 1u);
  }
  // An image of 200 colours asked for 256 is left alone.
  TBitmap Src(30, 30, pf24bit);
  FillRandom(Src, 3);
  TBitmap B;
  B.Assign(Src);
  // The pixels are random, but the image is stated to hold 200 colours. The stated count decides,
  // so a 256-colour optimised palette leaves every pixel unchanged.
  IndexColors24(B, ipOptimized, 5, true, 200);
  EXPECT_IMAGES_MATCH(B, Src);
}

// An optimised palette of N colours needs reduction only when the image holds more than N, for
// example 8 against 9. System palettes always need it, even for an image of 1 or 2 colours.
TEST(IndexColors, OnlyAnOptimisedPaletteAsLargeAsTheImageNeedsNoReduction) {
  const struct {
    int Page, Item, ImageColors;
    bool Needed;
  } Cases[] = {{ipOptimized, 0, 9, true},    {ipOptimized, 0, 8, false},   {ipOptimized, 3, 65, true},
               {ipOptimized, 3, 64, false},  {ipOptimized, 5, 256, false}, {ipOptimized, 5, 257, true},
               {ipOptimized, 5, 200, false}, {ipSystem, 0, 2, true},       {ipSystem, 4, 256, true},
               {ipSystem, 6, 1, true}};
  for (const auto& C : Cases)
    EXPECT_EQ(NeedsReduction(C.Page, C.Item, C.ImageColors), C.Needed)
        << C.Page << "/" << C.Item << " of " << C.ImageColors;
}

using IndexFormTest = FilterDialogFixture;

TEST_F(IndexFormTest, TheDialogReducesTheBackgroundAndSetsTheColourCount) {
  auto* D = Open<TIndexForm>("MenuModeIndex", "MenuImage");
  ASSERT_TRUE(D);
  // The open dialog already accounts for one undo step, and Ok must keep it at one rather than add
  // another.
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(D->CBPreview->text(), QString::fromUtf8("Aperçu direct"));
  EXPECT_EQ(D->RGManuel->title(), QString::fromUtf8(" Palette optimisée  "));
  EXPECT_EQ(D->RGAuto->title(), QString::fromUtf8(" Palette système "));
  D->PageControl->setCurrentIndex(ipSystem);
  // Button 3 of the system group is the 16-grey choice. The reference below uses the same page and
  // item, with diffusion off.
  QTest::mouseClick(D->RGAuto->Button(3), Qt::LeftButton, {}, QPoint(5, 8));
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected([](TBitmap& B, const TRect&) {
    IndexColors24(B, ipSystem, 3, false, 16777216);
  }));
  // The window's colour count becomes the chosen palette's size, IndexColorCount(ipSystem, 3) =
  // 16.
  EXPECT_EQ(Form->NbCouleurs(), 16);
  EXPECT_EQ(UndoSteps(), 1);

  // 256 optimised colours of an image already said to hold 200: no pixel
  // changes, the count becomes 256.
  Form->MenuItem("MenuEditionUndo")->trigger();
  // The window now states 200 colours, and the optimised choice the dialog opens with gives 256.
  // NeedsReduction is therefore false, so the pixels stay those of Original while the count still
  // becomes 256.
  Form->SetNbCouleurs(200);
  D = Open<TIndexForm>("MenuModeIndex", "MenuImage");
  ASSERT_TRUE(D);
  D->PageControl->setCurrentIndex(ipOptimized);
  Click(D->BOk);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
  EXPECT_EQ(Form->NbCouleurs(), 256);
}

} // namespace
