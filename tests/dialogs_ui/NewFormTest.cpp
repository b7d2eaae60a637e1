// File > New through its dialog: sizes typed or predefined, the displays,
// the background choices, and the sizes refused before Ok.
#include "ImageDialogFixture.h"

#include "dialogs/ui/New.h"
#include "files/ui/BmpOE2.h"
#include "raster/TransformFunc.h"
#include "ui/ColorEdit.h"
#include "ui/SpecialEdit.h"
#include "ui/UtilsDPI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

class NewFormTest : public ImageDialogFixture {
protected:
  // File > New, with the File menu's rules applied first.
  TNewForm* OpenNew() { return Open<TNewForm>("MenuFichierNouveau", "MenuFichier"); }
};

TEST_F(NewFormTest, DefaultsMakeAWhite800By600ImageAtTheScreenResolution) {
  TNewForm* D = OpenNew();
  ASSERT_TRUE(D);
  EXPECT_EQ(D->windowTitle(), "Nouveau");
  EXPECT_EQ(D->Display->EdiLargeur->text(), "800");
  EXPECT_EQ(D->Display->EdiHauteur->text(), "600");
  // 800 x 600 x 3 bytes = 1,440,000 bytes, which divided by 1,048,576 gives 1.37.
  EXPECT_EQ(D->Display->EdiMem->text(), "1.37 Mo");
  Click(D->BOk);
  ASSERT_TRUE(Form->UneImage());
  EXPECT_FALSE(D->isVisible());
  EXPECT_EQ(Form->LeFond().Width(), 800);
  EXPECT_EQ(Form->LeFond().Height(), 600);
  EXPECT_EQ(Form->LeFond().PixelColor(799, 599), clWhite);
  EXPECT_TRUE(Form->LeMasque().Empty());
  EXPECT_EQ(Form->Image().ResolutionX, ScreenPixelsPerInch());
  EXPECT_FALSE(Form->Image().Metadata.Empty());
}

TEST_F(NewFormTest, PaperPresetsGiveTheirPixelsAndTypingMakesTheSizeCustom) {
  TNewForm* D = OpenNew();
  ASSERT_TRUE(D);
  D->LstTaille->SetItemIndex(6); // A4 - Portrait
  // Unit 1 shows the paper in centimetres at 200 pixels per inch: 21 / 2.54 x 200 = 1653.5,
  // rounded to 1654, and 29.7 cm gives 2339; 1654 x 2339 x 3 bytes gives 11.07 Mo.
  EXPECT_EQ(D->CmbUnit->currentIndex(), 1);
  EXPECT_EQ(D->EdiL->text(), "21.00");
  EXPECT_EQ(D->EdiRes->text(), "200.00");
  EXPECT_EQ(D->Display->EdiLargeur->text(), "1654");
  EXPECT_EQ(D->Display->EdiHauteur->text(), "2339");
  EXPECT_EQ(D->Display->EdiMem->text(), "11.07 Mo");
  D->LstTaille->SetItemIndex(10); // Photo, 300 pixels per inch
  // 15 x 10 cm at 300 pixels per inch: 1771.65 rounds to 1772 and 1181.1 to 1181.
  EXPECT_EQ(D->Display->EdiLargeur->text(), "1772");
  EXPECT_EQ(D->Display->EdiHauteur->text(), "1181");
  // A typed resolution keeps the centimetres; the pixels follow.
  Type(D->EdiRes, "100");
  EXPECT_EQ(D->EdiL->text(), "15.00");
  // 15 / 2.54 x 100 = 590.55, so 591.
  EXPECT_EQ(D->Display->EdiLargeur->text(), "591");
  Type(D->EdiL, "2");
  // Typing a side leaves every preset, so the list returns to entry 0; 2 cm at 100 gives 78.7, so
  // 79.
  EXPECT_EQ(D->LstTaille->ItemIndex(), 0);
  EXPECT_EQ(D->Display->EdiLargeur->text(), "79");
  // The pixel size survives a change of unit.
  D->CmbUnit->setCurrentIndex(0);
  EXPECT_EQ(D->EdiL->text(), "79");
  // The pixel preset's size is what Ok uses, with the screen's resolution rather than the 100
  // typed before.
  D->LstTaille->SetItemIndex(2); // 800 x 600 pixels
  D->EdiL->setFocus();
  Click(D->BOk);
  ASSERT_TRUE(Form->UneImage());
  EXPECT_EQ(Form->LeFond().Width(), 800);
  EXPECT_EQ(Form->Image().ResolutionX, ScreenPixelsPerInch());
}

TEST_F(NewFormTest, WithThePrintUnitInInchesPaperShowsInInches) {
  // PrintUnit=1 in [Params] makes paper presets show in inches (unit 2): 21 / 2.54 = 8.27 and 29.7
  // / 2.54 = 11.69.
  MakeForm("PrintUnit=1\r\n");
  TNewForm* D = OpenNew();
  ASSERT_TRUE(D);
  D->LstTaille->SetItemIndex(6);
  EXPECT_EQ(D->CmbUnit->currentIndex(), 2);
  EXPECT_EQ(D->EdiL->text(), "8.27");
  EXPECT_EQ(D->EdiH->text(), "11.69");
}

TEST_F(NewFormTest, TransparentBackgroundIsWhiteUnderAFullMask) {
  TNewForm* D = OpenNew();
  ASSERT_TRUE(D);
  Type(D->EdiL, "30");
  Type(D->EdiH, "20");
  Click(D->CBTransp);
  // With transparency ticked, the colour and the pattern are disabled, and a colour set anyway is
  // ignored.
  EXPECT_FALSE(D->ColorEdit->isEnabled());
  EXPECT_FALSE(D->Pattern->CBMotif->isEnabled());
  D->ColorEdit->SetColor(0x0000FF);
  Click(D->BOk);
  ASSERT_TRUE(Form->UneImage());
  TBitmap White(30, 20, pf24bit, clWhite), Transparent(30, 20, pf24bit, clWhite);
  EXPECT_IMAGES_MATCH(Form->LeFond(), White);
  // The new background is white with an all-white mask of the same size.
  EXPECT_IMAGES_MATCH(Form->LeMasque(), Transparent);
}

TEST_F(NewFormTest, APatternFillsTheBackgroundAndACancelledChoiceUnticksTheBox) {
  const QString File = Dir.path() + "/motif.bmp";
  TBitmap Motif(2, 1, pf24bit, clBlack);
  SetPx(Motif, 1, 0, Rgb(255, 0, 0));
  ASSERT_TRUE(Motif.QImageView().save(File));
  QString Answer;
  const TFileDialogProvider Old = SetFileDialogProvider([&](TFileDialogState&) {
    return Answer.isEmpty() ? QStringList() : QStringList{Answer};
  });
  TNewForm* D = OpenNew();
  ASSERT_TRUE(D);
  // The file answer is still empty here, so the choice is cancelled and the box unticks itself.
  Click(D->Pattern->CBMotif);
  EXPECT_FALSE(D->Pattern->CBMotif->isChecked());
  EXPECT_FALSE(D->Pattern->EdiMotif->isEnabled());
  Answer = File;
  Click(D->Pattern->CBMotif);
  EXPECT_TRUE(D->Pattern->CBMotif->isChecked());
  EXPECT_EQ(D->Pattern->EdiMotif->Text(), File);
  Type(D->EdiL, "5");
  Type(D->EdiH, "2");
  Click(D->BOk);
  // The previous provider comes back before any ASSERT can return early, since this one captures
  // the local Answer by reference.
  SetFileDialogProvider(Old);
  ASSERT_TRUE(Form->UneImage());
  // Row 1 repeats the 2 x 1 pattern: even columns black, odd ones red.
  for (int X = 0; X < 5; ++X) EXPECT_EQ(Px(Form->LeFond(), X, 1), X % 2 ? Rgb(255, 0, 0) : Grey(0)) << X;
}

TEST_F(NewFormTest, TooLargeToReopenIsRefusedAndTheDialogStays) {
  TNewForm* D = OpenNew();
  ASSERT_TRUE(D);
  Type(D->EdiL, "60000");
  Type(D->EdiH, "60000");
  Click(D->BOk);
  ASSERT_EQ(Messages.size(), 1);
  // The refusal names the typed size, and no image is made.
  EXPECT_TRUE(Messages[0].contains("60000 x 60000"));
  EXPECT_TRUE(D->isVisible());
  EXPECT_FALSE(Form->UneImage());
  D->EdiL->clear();
  Messages.clear();
  Click(D->BOk);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], "Renseignez tous les champs avant de continuer !");
  Click(D->BAnnuler);
  EXPECT_FALSE(D->isVisible());
  EXPECT_FALSE(Form->UneImage());
}

TEST_F(NewFormTest, ASideThatWorksOutToZeroBecomesOnePixel) {
  struct {
    int Unit;
    const char *Width, *Height;
    int W, H;
  } const Cases[] = {{0, "0", "70000", 1, 60000}, {1, "0.01", "0.1", 1, 4}};
  for (const auto& C : Cases) {
    TNewForm* D = OpenNew();
    ASSERT_TRUE(D);
    D->CmbUnit->setCurrentIndex(C.Unit);
    // The resolution is typed first, so the centimetre case converts at 96.
    Type(D->EdiRes, "96");
    Type(D->EdiL, QString::fromLatin1(C.Width));
    Type(D->EdiH, QString::fromLatin1(C.Height));
    Messages.clear();
    Click(D->BOk);
    EXPECT_TRUE(Messages.isEmpty()) << C.Width;
    EXPECT_FALSE(D->isVisible());
    ASSERT_TRUE(Form->UneImage());
    EXPECT_EQ(Form->LeFond().Width(), C.W) << C.Width;
    EXPECT_EQ(Form->LeFond().Height(), C.H) << C.Width;
    // The image is closed so that each case starts, as the first did, with no image open.
    ASSERT_TRUE(Form->FermerImage(Form->EnfantActif(), true));
  }
}

} // namespace
