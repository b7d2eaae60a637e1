// Filter > LumaMasque: a grey mask decides where the effect falls on the
// current layer; Ok undone and repeated, previews taken back by Cancel
// (with the background's transparency mark), the browser's mask for one
// opening, the pattern chooser, the picked colour, the empty opacity field.
#include "ImageDialogFixture.h"

#include "dialogs/ui/LQ.h"
#include "document/Calque.h"
#include "files/ui/BmpOE2.h"
#include "filters/Filtres24.h"
#include "raster/Transparency.h"
#include "ui/ColorEdit.h"
#include "ui/SpecialEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

class LQFormTest : public ImageDialogFixture {
protected:
  // The answer AnswerFileDialogs sets captures this and appends to Opened, so it is cleared before
  // the fixture goes away rather than left to outlive it.
  void TearDown() override { SetFileDialogProvider(nullptr); }
  // Open fires the Filter menu's aboutToShow first, so the item is enabled or disabled by the
  // menu's own rules before it is triggered.
  TLQForm* OpenMask() { return Open<TLQForm>("MenuLumaMasque", "MenuFiltre"); }
  // A W x H grey picture, black in its Left columns and white elsewhere.
  QString MaskFile(const char* Name, int W, int H, int Left) {
    // Each mask is written as a PNG inside the fixture's temporary folder, so it goes away with
    // Dir; the same Name written twice overwrites the first file.
    QImage I(W, H, QImage::Format_RGB32);
    I.fill(Qt::white);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < Left; ++X) I.setPixelColor(X, Y, Qt::black);
    const QString Path = Dir.path() + u'/' + QString::fromLatin1(Name);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(I.save(Path, "PNG"));
    return Path;
  }
  // The file dialogs answer File (empty: cancelled) and remember where they
  // opened.
  void AnswerFileDialogs(const QString& File) {
    // S.Directory is the folder the dialog would open in; each call records one entry, so
    // Opened.size() counts the dialogs shown.
    SetFileDialogProvider([this, File](TFileDialogState& S) {
      Opened << S.Directory;
      return File.isEmpty() ? QStringList() : QStringList{File};
    });
  }
  // True only if every pixel of column X on the current background equals C; an image of zero
  // height gives true.
  bool ColumnIs(int X, TRGB C) const {
    for (int Y = 0; Y < Form->LeFond().Height(); ++Y)
      if (Px(Form->LeFond(), X, Y) != C) return false;
    return true;
  }
  // Compares against the copy OpenImage kept, walking Original's height, so both images must have
  // the same size.
  bool ColumnUnchanged(int X) const {
    for (int Y = 0; Y < Original.Height(); ++Y)
      if (Px(Form->LeFond(), X, Y) != Px(Original, X, Y)) return false;
    return true;
  }
  QStringList Opened;
};

TEST_F(LQFormTest, LeftBlackMaskPaintsTheLeftHalfThenUndoAndRepeat) {
  OpenImage(20, 10);
  TLQForm* D = OpenMask();
  ASSERT_TRUE(D);
  // While open, the dialog is the window's colour-picker target; the Cancel test checks this is
  // cleared again.
  EXPECT_EQ(Form->PipetteForm(), D);
  // Ok and the preview box stay disabled until a mask picture is loaded.
  EXPECT_FALSE(D->BOk->isEnabled());
  EXPECT_FALSE(D->CBPreview->isEnabled());
  // A 2 x 2 picture whose left column is black and right column white.
  D->LoadPicture(MaskFile("left.png", 2, 2, 1), false);
  ASSERT_TRUE(D->BOk->isEnabled());
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  // Stretched bilinearly over 20 columns: the outer columns keep the pure tones.
  EXPECT_TRUE(ColumnIs(0, Grey(255)));
  EXPECT_TRUE(ColumnUnchanged(19));
  ASSERT_EQ(UndoSteps(), 1);
  Undo();
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
  // Edit > Repeat reads the mask again from its file.
  EditItem("MenuEditionRepeter");
  EXPECT_TRUE(ColumnIs(0, Grey(255)));
  EXPECT_TRUE(ColumnUnchanged(19));
  // Undo took the count to 0 and Repeat makes the one step again.
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(LQFormTest, NegativeSwapsTheHalvesAndCancelTakesThePreviewBack) {
  OpenImage(20, 10);
  TLQForm* D = OpenMask();
  ASSERT_TRUE(D);
  D->LoadPicture(MaskFile("left.png", 2, 2, 1), false);
  // The negative is kept both in the picture's state and as the dialog's custom setting 1, as the
  // text "1".
  Click(D->BtnNegatif);
  EXPECT_TRUE(D->Picture.EstNegatif);
  EXPECT_EQ(D->GetIniCustomVar(1), QStringLiteral("1"));
  Click(D->BApercu);
  // Negated, the black half now protects column 0 and the effect lands on column 19.
  EXPECT_TRUE(ColumnUnchanged(0));
  EXPECT_TRUE(ColumnIs(19, Grey(255)));
  // Cancel takes the preview back without leaving an undo step and releases the colour picker.
  Click(D->BAnnuler);
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(Form->PipetteForm(), nullptr);
}

TEST_F(LQFormTest, TransparencyOfALoneBackgroundAndItsMarkTakenBackByCancel) {
  OpenImage(20, 10);
  TLQForm* D = OpenMask();
  ASSERT_TRUE(D);
  ASSERT_TRUE(D->LstFormat->IndexToItem(meTransparent)->isEnabled());
  D->LoadPicture(MaskFile("left.png", 2, 2, 1), false);
  D->LstFormat->SetItemIndex(meTransparent);
  // Full strength: the opacity does not apply to the key colour.
  EXPECT_FALSE(D->SEOpacite->isEnabled());
  EXPECT_FALSE(D->ColorEdit->isEnabled());
  Click(D->BApercu);
  // Column 0 takes the transparency key colour, and the background is marked transparent with that
  // colour; Cancel clears both the pixels and the mark.
  EXPECT_TRUE(ColumnIs(0, ColorToTRGB(TransparentKeyColor)));
  EXPECT_TRUE(Form->LeFond().Transparent);
  EXPECT_EQ(Form->LeFond().TransparentColor(), TransparentKeyColor);
  Click(D->BAnnuler);
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
  EXPECT_FALSE(Form->LeFond().Transparent);
}

TEST_F(LQFormTest, TransparencyIsNotOfferedOnTheBackgroundOfAnImageWithLayers) {
  OpenImage(20, 10, true);
  // The background is made current before the menu opens, since the dialog offers transparency
  // according to the current layer.
  SelectLayer(*Form->LayerNav(), 0);
  TLQForm* D = OpenMask();
  ASSERT_TRUE(D);
  EXPECT_FALSE(D->LstFormat->IndexToItem(meTransparent)->isEnabled());
  Click(D->BAnnuler);
  // On the layer with its own mask it is offered.
  SelectLayer(*Form->LayerNav(), 1);
  D = OpenMask();
  ASSERT_TRUE(D);
  EXPECT_TRUE(D->LstFormat->IndexToItem(meTransparent)->isEnabled());
  Click(D->BAnnuler);
}

TEST_F(LQFormTest, TheBrowsersMaskStandsForOneOpeningWithoutTheStoredTurns) {
  OpenImage(20, 10);
  const QString Stored = MaskFile("stored.png", 2, 4, 1), Browsed = MaskFile("browsed.png", 4, 2, 1);
  TLQForm* D = OpenMask();
  ASSERT_TRUE(D);
  D->LoadPicture(Stored, false);
  // The quarter turn and the stored file are kept by Ok and come back at the next opening from the
  // menu.
  Click(D->BtnRotation);
  Click(D->BOk);

  // The same dialog object reopens with the browsed file, with no turn and the 4 x 2 picture's own
  // width.
  Form->OpenMaskOverlay(Browsed);
  ASSERT_TRUE(D->isVisible());
  EXPECT_EQ(D->PictureEdit->Text(), Browsed);
  EXPECT_EQ(D->Picture.Angle, 0);
  EXPECT_EQ(D->Mask.Width(), 4);
  Click(D->BAnnuler);

  // Opened from the menu again, the stored file and its 90 degree turn return, so the browsed mask
  // lasted one opening only.
  D = OpenMask();
  ASSERT_TRUE(D);
  EXPECT_EQ(D->PictureEdit->Text(), Stored);
  EXPECT_EQ(D->Picture.Angle, 90);
  // Turned, the 2 x 4 picture is 4 wide.
  EXPECT_EQ(D->Mask.Width(), 4);
  Click(D->BAnnuler);
}

TEST_F(LQFormTest, MaskChoiceStartsInTheMasksFolder) {
  // The folder is made before MakeForm rebuilds the window, since SetUp's window was built without
  // it.
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Masks")));
  MakeForm("");
  OpenImage(20, 10);
  TLQForm* D = OpenMask();
  ASSERT_TRUE(D);
  const QString File = MaskFile("chosen.png", 2, 2, 1);
  AnswerFileDialogs(File);
  Click(D->SBMasque);
  ASSERT_EQ(Opened.size(), 1);
  // Compared as absolute paths so the form in which the two paths are written does not matter.
  EXPECT_EQ(QDir(Opened[0]).absolutePath(), QDir(Dir.path() + QStringLiteral("/Masks")).absolutePath());
  EXPECT_EQ(D->PictureEdit->Text(), File);
  // The thumbnail browses as its button does.
  const QString Other = MaskFile("other.png", 4, 2, 1);
  AnswerFileDialogs(Other);
  QTest::mouseClick(D->ImgMasque, Qt::LeftButton);
  ASSERT_EQ(Opened.size(), 2);
  EXPECT_EQ(D->PictureEdit->Text(), Other);
  EXPECT_EQ(D->Mask.Width(), 4);
  Click(D->BAnnuler);
}

TEST_F(LQFormTest, PatternModeWithoutAChosenPatternReturnsToColour) {
  OpenImage(20, 10);
  TLQForm* D = OpenMask();
  ASSERT_TRUE(D);
  // Left equals the width, so the whole mask is black and the effect covers every column.
  D->LoadPicture(MaskFile("black.png", 2, 2, 2), false);
  // An empty answer stands for a cancelled file dialog.
  AnswerFileDialogs(QString());
  D->LstFormat->SetItemIndex(mePattern);
  // With no pattern chosen the list falls back to colour and the pattern field stays hidden.
  EXPECT_EQ(D->LstFormat->ItemIndex(), meColor);
  EXPECT_FALSE(D->EdiMotif->isVisible());

  // A pattern chosen: painted through the mask.
  QImage Green(2, 2, QImage::Format_RGB32);
  Green.fill(Qt::green);
  const QString Pattern = Dir.path() + QStringLiteral("/green.png");
  ASSERT_TRUE(Green.save(Pattern, "PNG"));
  AnswerFileDialogs(Pattern);
  D->LstFormat->SetItemIndex(mePattern);
  EXPECT_EQ(D->LstFormat->ItemIndex(), mePattern);
  EXPECT_TRUE(D->EdiMotif->isVisible());
  EXPECT_EQ(D->EdiMotif->Text(), Pattern);
  Click(D->BOk);
  // An all-black mask with a solid green pattern paints green from the first column to the last.
  EXPECT_TRUE(ColumnIs(0, Rgb(0, 255, 0)));
  EXPECT_TRUE(ColumnIs(19, Rgb(0, 255, 0)));
}

TEST_F(LQFormTest, PickedColourOnlyInColourModeAndEmptyOpacityRefusesOk) {
  OpenImage(20, 10);
  TLQForm* D = OpenMask();
  ASSERT_TRUE(D);
  D->LoadPicture(MaskFile("black.png", 2, 2, 2), false);
  // The picked colour reaches the colour field in colour mode; after switching to grey mode, a new
  // pick leaves red in place.
  D->ChangerCouleur(clRed);
  EXPECT_EQ(D->ColorEdit->Color(), clRed);
  D->LstFormat->SetItemIndex(meGrey);
  D->ChangerCouleur(clBlue);
  EXPECT_EQ(D->ColorEdit->Color(), clRed);

  // With the opacity field emptied, Ok shows one message and keeps the dialog open.
  Type(D->SEOpacite, QString());
  Click(D->BOk);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], QStringLiteral("Renseignez tous les champs avant de continuer !"));
  EXPECT_TRUE(D->isVisible());
  Type(D->SEOpacite, QStringLiteral("100"));
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  const TRGB Old = Px(Original, 5, 5);
  // In grey mode at opacity 100 the pixel becomes the grey of its own luminance.
  const int L = Luminance24(Old);
  EXPECT_EQ(Px(Form->LeFond(), 5, 5), Grey(L));
}

} // namespace
