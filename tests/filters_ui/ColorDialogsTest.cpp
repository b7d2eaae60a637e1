// The colour dialogs on a real main window: range replacement by a hue,
// the background's transparent colour (new, combined, cancelled) and the
// transparency mask, each against the routines called directly.
#include "FilterDialogFixture.h"

#include "filters/Filtres24.h"
#include "filters/ui/ChgCouleur2Form.h"
#include "filters/ui/TransparencyForms.h"
#include "filters/ui/VarianteForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/SelectionControl.h"
#include "raster/ColorFill.h"
#include "raster/ColorUtils.h"
#include "raster/ImgUtils24.h"
#include "ui/ColorEdit.h"
#include "ui/DlgColors.h"
#include "ui/MyImage.h"
#include "ui/RadioGroup.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

namespace {

using ColorDialogsTest = FilterDialogFixture;

// Opening the dialog records the undo step at once; the pipette fills the first colour, the ramp
// click sets the hue, and Ok replaces the picked colour with that hue's full colour at tolerance
// 50. Repeat then runs the same replacement a second time.
TEST_F(ColorDialogsTest, RangeReplacementTakesTheHueOfTheRampAndRepeats) {
  auto* D = Open<TChgCouleur2Form>("MenuReglageRemplacer2");
  ASSERT_TRUE(D);
  EXPECT_EQ(UndoSteps(), 1);
  PickOnImage(D, 12, 7);
  const TColor Picked = ColorAt(Original, 12, 7);
  // The pipette writes the pixel under the click into ColorEdit1, read from the unchanged image.
  EXPECT_EQ(D->ColorEdit1->Color(), Picked);
  // A click on the ramp a third of the way: hue Trunc(x / ScaleX).
  const int X = D->ImgDegrade->width() / 3;
  QTest::mouseClick(D->ImgDegrade, Qt::LeftButton, {}, QPoint(X, 5));
  // The hue is the click's x divided by the ramp's scale and truncated; with a scale of 2, for
  // example, x = 121 gives hue 60.
  const int Hue = int(std::trunc(X / D->ScaleX));
  EXPECT_EQ(D->TBN->Position(), Hue);
  // The label shows the hue followed by a degree sign.
  EXPECT_EQ(D->LblN->text(), QString::number(Hue) + QChar(0x00B0));
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  const auto Replace = [&](TBitmap& B, const TRect& R) { ReplaceColorHue24(B, Picked, HSVToColor(Hue, 255, 255), 50, R); };
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected(Replace));
  EXPECT_EQ(UndoSteps(), 1);
  emit Form->MenuNamed("MenuEdition")->aboutToShow();
  ASSERT_TRUE(Form->MenuItem("MenuEditionRepeter")->isEnabled());
  // Repeat reapplies the replacement to the already replaced image, so the expected image is two
  // passes, and it records a second undo step.
  Form->MenuItem("MenuEditionRepeter")->trigger();
  EXPECT_EQ(UndoSteps(), 2);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected([&](TBitmap& B, const TRect& R) {
    Replace(B, R);
    Replace(B, R);
  }));
}

// With no transparent colour yet, the Combine choice and the disable checkbox stay hidden, and the
// colour edit starts on the top-left pixel.
TEST_F(ColorDialogsTest, TransparentColourOfABackgroundWithoutOne) {
  ASSERT_FALSE(Form->LeFond().Transparent);
  auto* D = Open<TCouleurTransForm>("MenuImageCouleurTrans", "MenuImage");
  ASSERT_TRUE(D);
  EXPECT_FALSE(D->RBCombiner->isVisible());
  EXPECT_EQ(D->BApercu->text(), QString::fromUtf8("Aperçu"));
  EXPECT_EQ(D->BAnnuler->text(), "Annuler");
  EXPECT_FALSE(D->CBAnnulerTransp->isVisible());
  EXPECT_EQ(D->ColorEdit->Color(), ColorAt(Original, 0, 0));
  PickOnImage(D, 5, 5);
  const TColor Picked = ColorAt(Original, 5, 5);
  // A preview then Cancel: the pixels and the transparency come back.
  Click(D->BApercu);
  // A preview turns the background's transparency on before Ok.
  EXPECT_TRUE(Form->LeFond().Transparent);
  Click(D->BAnnuler);
  EXPECT_FALSE(Form->LeFond().Transparent);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
  EXPECT_EQ(UndoSteps(), 0);

  D = Open<TCouleurTransForm>("MenuImageCouleurTrans", "MenuImage");
  ASSERT_TRUE(D);
  // Here the colour is set directly rather than with the pipette.
  D->ChangerCouleur(Picked);
  Click(D->BOk);
  EXPECT_TRUE(Form->LeFond().Transparent);
  EXPECT_EQ(Form->LeFond().TransparentColor(), Picked);
  // Pixels close to the picked colour, within 30, are set exactly to it, so they all take the
  // transparent colour.
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected([&](TBitmap& B, const TRect& R) { ReplaceColor24(B, Picked, Picked, 30, R); }));
  EXPECT_EQ(UndoSteps(), 1);
}

// With a transparent colour already set, Combine is shown and checked. Ok keeps that colour and
// moves the pixels near the newly picked one onto it.
TEST_F(ColorDialogsTest, CombineMergesNearPixelsIntoTheExistingTransparentColour) {
  const TColor Existing = RGB(1, 2, 3);
  Form->LeFond().SetTransparentColor(Existing);
  Form->LeFond().Transparent = true;
  auto* D = Open<TCouleurTransForm>("MenuImageCouleurTrans", "MenuImage");
  ASSERT_TRUE(D);
  EXPECT_TRUE(D->RBCombiner->isVisible() && D->RBCombiner->isChecked());
  EXPECT_EQ(D->ColorEdit->Color(), Existing);
  PickOnImage(D, 20, 10);
  const TColor Picked = ColorAt(Original, 20, 10);
  Click(D->BOk);
  EXPECT_EQ(Form->LeFond().TransparentColor(), Existing);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected([&](TBitmap& B, const TRect& R) { ReplaceColor24(B, Picked, Existing, 30, R); }));

  // "Désactiver la transparence": the pixels stay, the transparency goes.
  D = Open<TCouleurTransForm>("MenuImageCouleurTrans", "MenuImage");
  ASSERT_TRUE(D);
  D->CBAnnulerTransp->setChecked(true);
  // Checking the disable box greys out Combine.
  EXPECT_FALSE(D->RBCombiner->isEnabled());
  Click(D->BOk);
  EXPECT_FALSE(Form->LeFond().Transparent);
}

TEST_F(ColorDialogsTest, TransparencyMaskWithEachEdgeEffect) {
  // Each pass opens the dialog anew on its defaults, smooth edges and tolerance 30. It checks one
  // effect against MaskFromBackground run on the whole bitmap, then undoes the change.
  for (int Effect : {edNone, edSmooth, edProgressive}) {
    auto* D = Open<TMaskCoulForm>("MenuImageMaskTransp", "MenuImage");
    ASSERT_TRUE(D);
    EXPECT_EQ(D->RGEffet->ItemIndex(), edSmooth);
    EXPECT_EQ(D->TBN->Position(), 30);
    PickOnImage(D, 9, 9);
    const TColor Picked = ColorAt(Original, 9, 9);
    QTest::mouseClick(D->RGEffet->Button(Effect), Qt::LeftButton, {}, QPoint(5, 8));
    Click(D->BOk);
    EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected([&](TBitmap& B, const TRect&) {
      MaskFromBackground(B, Picked, 30, Effect);
    }));
    // After the mask, the form reports 256 colours.
    EXPECT_EQ(Form->NbCouleurs(), 256);
    Form->MenuItem("MenuEditionUndo")->trigger();
    ASSERT_TRUE(ImagesMatch(Form->LeBitmap(), Original));
  }
  // The mask: 255 on the picked colour, 0 elsewhere.
  TBitmap Two(4, 1, pf24bit, clBlack);
  // On a black 4 x 1 bitmap, a grey of 250 is set at pixel 2; with tolerance 10 it counts as white
  // and becomes 255, while the black pixel 1 becomes 0.
  SetPx(Two, 2, 0, Rgb(250, 250, 250));
  MaskFromBackground(Two, clWhite, 10, edNone);
  EXPECT_EQ(Px(Two, 2, 0), Grey(255));
  EXPECT_EQ(Px(Two, 1, 0), Grey(0));
}

// Nothing is recorded until Ok. Option 2 and a ramp hue change only the thumbnail inside RApercu,
// and Ok applies VarianteColors24 with false and that hue's full colour. Repeat adds a second undo
// step.
TEST_F(ColorDialogsTest, HueVariationPreviewsInsideTheDialogAndAppliesOnOk) {
  auto* D = Open<TVarianteForm>("MenuFiltreVariante", "MenuFiltre");
  ASSERT_TRUE(D);
  EXPECT_EQ(UndoSteps(), 0); // its own record comes with Ok
  EXPECT_EQ(D->TBN->Position(), 50);
  ASSERT_GT(D->RApercu.Width(), 0);
  // Method 2 and a hue from the ramp: the thumbnail shows it, the image not.
  TBitmap Before;
  Before.Assign(D->ImgApercu->Bitmap());
  QTest::mouseClick(D->RB2, Qt::LeftButton, {}, QPoint(5, 8));
  const int X = D->ImgDegrade->width() / 2;
  QTest::mouseClick(D->ImgDegrade, Qt::LeftButton, {}, QPoint(X, 5));
  const int Hue = int(std::trunc(X / D->ScaleX));
  EXPECT_EQ(D->TBN->Position(), Hue);
  // While the dialog is open, the image itself is untouched.
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
  const TRect R = D->RApercu;
  const TBitmap& After = D->ImgApercu->Bitmap();
  const TPoint Inside{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  EXPECT_NE(Px(After, Inside.X, Inside.Y), Px(Before, Inside.X, Inside.Y));
  // Pixel (0, 0) lies in the frame outside RApercu.
  EXPECT_EQ(Px(After, 0, 0), Px(Before, 0, 0)); // the frame around stays
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  const auto Tint = [&](TBitmap& B, const TRect& Rect) { VarianteColors24(B, false, HSVToColor(Hue, 255, 255), Rect); };
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected(Tint));
  EXPECT_EQ(UndoSteps(), 1);
  emit Form->MenuNamed("MenuEdition")->aboutToShow();
  Form->MenuItem("MenuEditionRepeter")->trigger();
  EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(ColorDialogsTest, HueVariationPreviewChangesOnlyTheSelectedPart) {
  // The left half selected.
  TMyImageLayeredView* View = Form->EnfantActif()->Image;
  // The selection is made as a shape drag: start, change and end over the same client rectangle,
  // mapped from bitmap coordinates.
  View->SetSelectionMode(TSelMode::smShape);
  const TRect Client = View->BmpToClient(TRect{0, 0, 20, 30});
  Form->ImageSelecting(Client, soStart);
  Form->ImageSelecting(Client, soChanging);
  Form->ImageSelecting(Client, soEnd);
  ASSERT_TRUE(Form->Sel()->Visible());
  auto* D = Open<TVarianteForm>("MenuFiltreVariante", "MenuFiltre");
  ASSERT_TRUE(D);
  TBitmap Layer, Thumb(D->ImgApercu->width(), D->ImgApercu->height(), pf24bit, clWhite);
  Layer.Assign(Original);
  // The unfiltered thumbnail is rebuilt the way the dialog draws it; equal rectangles show that
  // both place the picture alike.
  ASSERT_EQ(DrawThumbnail24(Layer, Thumb, clWhite, 2, 4, clDlgPanel), D->RApercu);
  const TRect R = D->RApercu;
  const TBitmap& Shown = D->ImgApercu->Bitmap();
  const int Y = (R.Top + R.Bottom) / 2;
  int Changed = 0;
  for (int X = R.Left; X < R.Right; ++X) {
    // Quarter splits the preview width into four; with a width of 80, x - Left = 65 gives 65 x 4
    // div 80 = 3. Only the two outer quarters are checked, away from the selection's edge.
    const int Quarter = (X - R.Left) * 4 / R.Width();
    if (Quarter == 3) EXPECT_EQ(Px(Shown, X, Y), Px(Thumb, X, Y)) << X; // outside
    if (Quarter == 0) Changed += Px(Shown, X, Y) != Px(Thumb, X, Y);
  }
  EXPECT_GT(Changed, 0);
  // Cancel leaves the image as it was.
  Click(D->BAnnuler);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
}

} // namespace
