// Image > Image size: the units and proportions as typed, the resampling of
// the background and of the layers above, the resolution, and undo.
#include "ImageDialogFixture.h"

#include "app/ModifInfo.h"
#include "dialogs/ui/Redim.h"
#include "raster/TransformFunc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

class RedimFormTest : public ImageDialogFixture {
protected:
  TRedimForm* OpenRedim() { return Open<TRedimForm>("MenuImageRedim"); }
};

TEST_F(RedimFormTest, HalfInPercentScalesEveryLayerAndUndoRestoresThemExactly) {
  OpenImage(1001, 500, true);
  TBitmap LayerPixels;
  LayerPixels.Assign(Layer(1).Bitmap());
  TRedimForm* D = OpenRedim();
  ASSERT_TRUE(D);
  EXPECT_TRUE(D->CBTous->isVisible());
  EXPECT_TRUE(D->CBTous->isChecked());
  // Index 1 is percent, so the width shows 100.00 of the present size.
  D->CmbUnit->setCurrentIndex(1);
  EXPECT_EQ(D->EdiL->text(), "100.00");
  Type(D->EdiL, "50");
  // 500.5 rounds to the even 500; the height follows the proportions.
  EXPECT_EQ(D->Display->EdiLargeur->text(), "500");
  EXPECT_EQ(D->Display->EdiHauteur->text(), "250");
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  TBitmap Expected, NoMask, NoMaskOut;
  Expected.Assign(Original);
  // The expected background goes through the same scaling function with no mask. The dialog's
  // result must equal it exactly, with a tolerance of 0.
  ScaleBitmapAndMask(500, 250, 5, nullptr, nullptr, Expected, NoMask);
  EXPECT_IMAGES_MATCH(Form->LeFond(), Expected);
  // 6 x 4 at (3, 2) times 500/1001 and 1/2.
  EXPECT_EQ(Layer(1).Bitmap().Width(), 3);
  EXPECT_EQ(Layer(1).Bitmap().Height(), 2);
  EXPECT_EQ(Layer(1).Pos.X, 1);
  EXPECT_EQ(Layer(1).Pos.Y, 1);
  // Scaling pixels leaves the resolution at its 96.
  EXPECT_EQ(Form->Image().ResolutionX, 96);

  Undo();
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
  EXPECT_IMAGES_MATCH(Layer(1).Bitmap(), LayerPixels);
  EXPECT_EQ(Layer(1).Pos.X, 3);
  EXPECT_EQ(Layer(1).Pos.Y, 2);
}

TEST_F(RedimFormTest, OnlyANewResolutionResamplesNothingAndUndoBringsTheOldOneBack) {
  OpenImage(40, 30);
  TRedimForm* D = OpenRedim();
  ASSERT_TRUE(D);
  // With no layer above the background, the all-layers box is hidden.
  EXPECT_FALSE(D->CBTous->isVisible());
  Type(D->EdiRes, "300");
  // A new resolution alone leaves the pixel width as typed, 40.
  EXPECT_EQ(D->EdiL->text(), "40");
  Click(D->BOk);
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
  EXPECT_EQ(Form->Image().ResolutionX, 300);
  // Even with no resampling, one undo step is made so the old resolution can come back.
  ASSERT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->GetFlag(2), miBkgNone);
  Undo();
  EXPECT_EQ(Form->Image().ResolutionX, 96);
}

TEST_F(RedimFormTest, CentimetresKeepProportionsAndANewResolutionShowsThePresentSize) {
  OpenImage(200, 100);
  TRedimForm* D = OpenRedim();
  ASSERT_TRUE(D);
  D->CmbUnit->setCurrentIndex(2);
  // 10 cm at 96 pixels per inch: 377.95 gives 378, the height 189.
  Type(D->EdiL, "10");
  EXPECT_EQ(D->Display->EdiLargeur->text(), "378");
  EXPECT_EQ(D->Display->EdiHauteur->text(), "189");
  // With proportions kept, 10 cm of 200 x 100 gives 5.00 cm of height.
  EXPECT_EQ(D->EdiH->text(), "5.00");
  // Switching to pixels per centimetre converts the field only.
  D->CmbRes->setCurrentIndex(1);
  // 96 pixels per inch / 2.54 = 37.795..., shown as 37.80.
  EXPECT_EQ(D->EdiRes->text(), "37.80");
  EXPECT_EQ(D->EdiL->text(), "10");
  D->CmbRes->setCurrentIndex(0);
  // A new resolution sets the fields to the image's present size. 200 px at 200 dpi is 1 inch,
  // 2.54 cm; 100 px is 1.27 cm.
  Type(D->EdiRes, "200");
  EXPECT_EQ(D->EdiL->text(), "2.54");
  EXPECT_EQ(D->EdiH->text(), "1.27");
  Click(D->BAnnuler);
  // Cancel makes no undo step and keeps the resolution.
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(Form->Image().ResolutionX, 96);
}

TEST_F(RedimFormTest, NearestNeighbourCopiesPixelsAndOneColumnAlwaysDoes) {
  OpenImage(20, 10);
  TRedimForm* D = OpenRedim();
  ASSERT_TRUE(D);
  D->CmbFiltres->setCurrentIndex(7); // Mitchell, but a side of 1
  D->CBProportions->setChecked(false);
  Type(D->EdiL, "1");
  Type(D->EdiH, "30");
  Click(D->BOk);
  TBitmap Expected, NoMask;
  Expected.Assign(Original);
  // The expected picture is scaled with argument 0, not with the chosen list entry. At one column
  // the dialog's result must equal that.
  ScaleBitmapAndMask(1, 30, 0, nullptr, nullptr, Expected, NoMask);
  EXPECT_IMAGES_MATCH(Form->LeFond(), Expected);
}

TEST_F(RedimFormTest, ASideOfZeroBecomesOnePixelAndTooLargeASideIsLowered) {
  OpenImage(20, 10);
  TRedimForm* D = OpenRedim();
  ASSERT_TRUE(D);
  D->CBProportions->setChecked(false);
  // With proportions off, a width of 0 becomes 1 and a height of 70000 is lowered to 60000, both
  // without a message.
  Type(D->EdiL, "0");
  Type(D->EdiH, "70000");
  Click(D->BOk);
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_FALSE(D->isVisible());
  EXPECT_EQ(Form->LeFond().Width(), 1);
  EXPECT_EQ(Form->LeFond().Height(), 60000);
}

} // namespace
