// The custom kernel, the gradient overlay and the fade, driven from their
// menu items against the routines called directly.
#include "FilterDialogFixture.h"

#include "filters/Convolution.h"
#include "filters/Filtres24.h"
#include "filters/ui/CustomFilterForms.h"
#include "raster/RandomGen.h"
#include "tools/Gradient.h"
#include "ui/ColorEdit.h"
#include "ui/DirectionEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <vector>

namespace {

// Opens the custom kernel, gradient and fade dialogs from their menu items. It compares the layer
// with Expected, which runs the routines directly on the original layer.
class CustomFilterTest : public FilterDialogFixture {
protected:
  TPersoForm* OpenPerso() { return Open<TPersoForm>("MenuFiltrePerso", "MenuFiltre"); }
  // Entries 0..24 are the 5×5 grid in row-major order and entry 25 is the divisor. This matches
  // the I % 5 column and I / 5 row used by Convolved.
  static void SetKernel(TPersoForm* D, int Cells, int Divisor) {
    for (int I = 0; I < 25; ++I) D->SE[I]->SetValue(Cells);
    D->SE[25]->SetValue(Divisor);
  }
  // Original convolved with every cell Cells and the divisor Divisor.
  std::unique_ptr<TBitmap> Convolved(int Cells, int Divisor) const {
    return Expected([&](TBitmap& B, const TRect& R) {
      TFilterMatrix M(5, 5);
      // Index 12 is column 2, row 2, the centre cell.
      for (int I = 0; I < 25; ++I) M.SetValueXY(I % 5, I / 5, Cells);
      M.SetDivisor(Divisor);
      Convolve(B, M, 100, 0, R);
    });
  }
  // Emits the Edit menu's aboutToShow before triggering Undo, as when the menu is opened.
  void Undo() {
    emit Form->MenuNamed("MenuEdition")->aboutToShow();
    Form->MenuItem("MenuEditionUndo")->trigger();
  }
};

TEST_F(CustomFilterTest, DefaultKernelIsACancelAndABoxOfOnesBlurs) {
  TPersoForm* D = OpenPerso();
  ASSERT_TRUE(D);
  // The default kernel is centre 1 with divisor 1, so each pixel maps to itself.
  EXPECT_EQ(D->SE[12]->Value(), 1);
  EXPECT_EQ(D->SE[25]->Value(), 1);
  Click(D->BOk);
  // Ok with that identity kernel leaves no undo step.
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);

  D = OpenPerso();
  SetKernel(D, 1, 25);
  // The preview writes to the layer itself, which is why Cancel must restore Original.
  Click(D->BApercu);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Convolved(1, 25));
  Click(D->BAnnuler);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
  EXPECT_EQ(UndoSteps(), 0);

  D = OpenPerso();
  SetKernel(D, 1, 25);
  Click(D->BOk);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Convolved(1, 25));
  EXPECT_EQ(UndoSteps(), 1);
  Undo();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
}

// A divisor of 0 would divide by zero: it counts as 1 and Ok shows it so.
TEST_F(CustomFilterTest, ADivisorOfZeroCountsAsOne) {
  TPersoForm* D = OpenPerso();
  SetKernel(D, 0, 0);
  // Only the centre is left, at weight 2. The expected matrix never calls SetDivisor.
  D->SE[12]->SetValue(2);
  Click(D->BOk);
  // Ok writes the corrected divisor back into its field.
  EXPECT_EQ(D->SE[25]->Value(), 1);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected([](TBitmap& B, const TRect& R) {
    TFilterMatrix M(5, 5);
    M.SetValueXY(2, 2, 2);
    Convolve(B, M, 100, 0, R);
  }));
}

TEST_F(CustomFilterTest, ResetPutsCentreAndDivisorToOne) {
  TPersoForm* D = OpenPerso();
  SetKernel(D, 3, 7);
  D->SE[26]->SetValue(9);
  Click(D->BReset);
  // Every entry but the centre and the divisor goes to 0, including entry 26.
  for (int I = 0; I < 27; ++I) EXPECT_EQ(D->SE[I]->Value(), I == 12 || I == 25 ? 1 : 0) << I;
  EXPECT_TRUE(D->AllDefault());
}

TEST_F(CustomFilterTest, MonochromeGradientWithNoise) {
  // Fixes the random sequence so that the dialog's noise and MonoNoise24 draw the same values.
  const TFixedRandomize Seed(5);
  auto* D = Open<TGradientForm>("MenuFiltreDegrade", "MenuFiltre");
  ASSERT_TRUE(D);
  QTest::mouseClick(D->RBMonochrom, Qt::LeftButton, {}, QPoint(5, 8));
  // Monochrome leaves only the first colour to choose.
  EXPECT_FALSE(D->ColorEdit2->isEnabled());
  D->TBNoise->SetPosition(20);
  Click(D->BOk);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Expected([](TBitmap& B, const TRect& R) {
    GradientFill24(B, clBlack, 50, clBlack, 0, 2, R);
    MonoNoise24(B, 20, R);
  }));
  EXPECT_EQ(UndoSteps(), 1);
}

// Each colour with its opacity in a group box, the direction and the style
// in a third, all inside the dialog and one under the other.
TEST_F(CustomFilterTest, GradientGroupBoxes) {
  auto* D = Open<TGradientForm>("MenuFiltreDegrade", "MenuFiltre");
  ASSERT_TRUE(D);
  const struct {
    QGroupBox* Box;
    const char* Title;
    std::vector<QWidget*> Controls;
  } Boxes[] = {{D->GroupBox1, " Couleur 1 ", {D->ColorEdit1, D->SB1, D->LblAlpha1, D->TBAlpha1}},
               {D->GroupBox2, " Couleur 2 ", {D->ColorEdit2, D->SB2, D->LblAlpha2, D->TBAlpha2}},
               {D->RGDirection, " Direction ", {D->DirectionEdit, D->RBBichrom, D->RBMonochrom}}};
  // Holds the previous box's bottom edge, so each box must start at or below it.
  int Bottom = 0;
  for (const auto& [Box, Title, Controls] : Boxes) {
    ASSERT_TRUE(Box);
    EXPECT_EQ(Box->title(), Title);
    EXPECT_GE(Box->y(), Bottom) << Title;
    EXPECT_LE(Box->geometry().right(), D->width()) << Title;
    Bottom = Box->geometry().bottom();
    for (QWidget* C : Controls) {
      EXPECT_EQ(C->parentWidget(), Box) << Title << " " << C->objectName().toStdString();
      EXPECT_TRUE(Box->contentsRect().contains(C->geometry())) << Title << " " << C->objectName().toStdString();
    }
  }
  // The noise label sits under all three boxes.
  EXPECT_LT(Bottom, D->LblNoise->y());
  QTest::mouseClick(D->RBMonochrom, Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_FALSE(D->GroupBox2->isEnabled());
  QTest::mouseClick(D->RBBichrom, Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_TRUE(D->GroupBox2->isEnabled());
  Click(D->BAnnuler);
}

TEST(GradientDirections, FollowTheDirectionPicker) {
  const int Codes[8] = {3, 9, 4, 8, 5, 7, 2, 6};
  // Each index of the direction picker maps to the gradient code at that place in the table.
  for (int D = 0; D < 8; ++D) EXPECT_EQ(GradientCodeOfDirection(D), Codes[D]);
}

// Fade at 0 % gives the image before the faded step back; reopened at once
// the fade shows its opacity, and Cancel after a new preview returns to it.
TEST_F(CustomFilterTest, FadeAndRefade) {
  TPersoForm* P = OpenPerso();
  SetKernel(P, 1, 25);
  // Applies a blur first, so the fade has a step to work on.
  Click(P->BOk);
  const auto Blurred = Convolved(1, 25);

  emit Form->MenuNamed("MenuEdition")->aboutToShow();
  auto* D = Open<TAttenuerForm>("MenuAttenuer", "MenuEdition");
  ASSERT_TRUE(D);
  EXPECT_TRUE(D->Nouveau);
  EXPECT_EQ(D->TBN->Position(), 100);
  // The slider ends at 0 %, as the reopened dialog's Position 0 shows, and the preview gives the
  // image before the blur.
  MoveSlider(D->TBN, -20);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
  Click(D->BOk);
  // One step for the blur and one for the fade.
  EXPECT_EQ(UndoSteps(), 2);
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->GetFlag(3), 0);
  EXPECT_TRUE(Form->EnfantActif()->FlagUndoAttenuer);

  D = Open<TAttenuerForm>("MenuAttenuer", "MenuEdition");
  // Opened again right after a fade, the dialog edits that fade instead of starting a new one.
  EXPECT_FALSE(D->Nouveau);
  EXPECT_EQ(D->TBN->Position(), 0);
  MoveSlider(D->TBN, 20);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Blurred);
  // Cancel goes back to the applied 0 % fade, not to the full blur just previewed, and adds no
  // step.
  Click(D->BAnnuler);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
  EXPECT_EQ(UndoSteps(), 2);

  // A new fade cancelled leaves no step of its own.
  Undo();
  // Undo removes the fade step and leaves the blur.
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Blurred);
  D = Open<TAttenuerForm>("MenuAttenuer", "MenuEdition");
  EXPECT_TRUE(D->Nouveau);
  MoveSlider(D->TBN, -10);
  Click(D->BAnnuler);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Blurred);
  EXPECT_EQ(UndoSteps(), 1);
}

} // namespace
