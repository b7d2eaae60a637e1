// Filter > Texture > Divers: a grey picture tiled over the current layer,
// lightening above middle grey and darkening below, its preview taken back
// by Cancel, Ok undone and repeated, Enter after choosing a texture applies
// it, the turn and negative of an Ok kept for the next opening and those of a
// cancelled one dropped.
#include "ImageDialogFixture.h"

#include "dialogs/ui/LQ.h"
#include "dialogs/ui/TextureDlg.h"
#include "dialogs/ui/TubeDlg.h"
#include "support/RightClick.h"
#include "ui/SpecialEdit.h"
#include "ui/TrackBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

class TextureFormTest : public ImageDialogFixture {
protected:
  TTextureForm* OpenTexture() { return Open<TTextureForm>("MenuTextureAutre", "MenuFiltre"); }
  QString Grey(const char* Name, int Level) { return GreyImage(Name, 4, 4, Level); }
  QString GreyImage(const char* Name, int W, int H, int Level) {
    QImage I(W, H, QImage::Format_RGB32);
    I.fill(QColor(Level, Level, Level));
    const QString Path = Dir.path() + u'/' + QString::fromLatin1(Name);
    EXPECT_TRUE(I.save(Path, "PNG"));
    return Path;
  }
  static int Lightened(int C) { return C + (255 - C) * 99 / 100; }
};

TEST_F(TextureFormTest, WhiteLightensMiddleGreyChangesNothing) {
  OpenImage(20, 10);
  TTextureForm* D = OpenTexture();
  ASSERT_TRUE(D);
  EXPECT_FALSE(D->BOk->isEnabled());
  D->LoadPicture(Grey("mid.png", 128), false);
  ASSERT_TRUE(D->BOk->isEnabled());
  Click(D->BApercu);
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
  D->LoadPicture(Grey("white.png", 255), false);
  D->TBOpacite->SetPosition(100);
  QTest::keyClick(D->TBOpacite, Qt::Key_Shift);
  Click(D->BOk);
  const TRGB Old = Px(Original, 3, 4), New = Px(Form->LeFond(), 3, 4);
  EXPECT_EQ(New.Red, Lightened(Old.Red));
  EXPECT_EQ(New.Blue, Lightened(Old.Blue));
  ASSERT_EQ(UndoSteps(), 1);
  Undo();
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
  EditItem("MenuEditionRepeter");
  EXPECT_EQ(Px(Form->LeFond(), 3, 4).Red, Lightened(Old.Red));
}

// A texture chosen in a dialog that opened without one: Ok, enabled, takes
// the focus, so that Enter applies the texture.
TEST_F(TextureFormTest, EnterAppliesTheTextureJustChosen) {
  OpenImage(20, 10);
  TTextureForm* D = OpenTexture();
  ASSERT_TRUE(D);
  ASSERT_FALSE(D->BOk->isEnabled());
  D->TBOpacite->SetPosition(100);
  Browse(D->BtnParcourir, Grey("white.png", 255));
  ASSERT_TRUE(D->BOk->isEnabled());
  EXPECT_EQ(D->focusWidget(), D->BOk);
  PressEnter(D);
  EXPECT_FALSE(D->isVisible());
  EXPECT_EQ(Px(Form->LeFond(), 3, 4).Red, Lightened(Px(Original, 3, 4).Red));
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(TextureFormTest, CancelTakesThePreviewBackAndOkKeepsTheNegative) {
  OpenImage(20, 10);
  TTextureForm* D = OpenTexture();
  ASSERT_TRUE(D);
  D->LoadPicture(Grey("white.png", 255), false);
  // Inverted, the white texture darkens.
  Click(D->BtnNegatif);
  EXPECT_TRUE(D->Picture.EstNegatif);
  Click(D->BApercu);
  const TRGB Old = Px(Original, 3, 4), New = Px(Form->LeFond(), 3, 4);
  // m = 50 * (0 - 128) / 128 = -50 at the default opacity.
  EXPECT_EQ(New.Red, Old.Red - Old.Red * 50 / 100);
  Click(D->BAnnuler);
  EXPECT_IMAGES_MATCH(Form->LeFond(), Original);
  EXPECT_EQ(UndoSteps(), 0);

  D = OpenTexture();
  ASSERT_TRUE(D);
  D->LoadPicture(Grey("white.png", 255), false);
  Click(D->BtnNegatif);
  Click(D->BOk);
  D = OpenTexture();
  ASSERT_TRUE(D);
  // The file and its negative come back from the dialogs settings.
  EXPECT_TRUE(D->BOk->isEnabled());
  EXPECT_TRUE(D->Picture.EstNegatif);
  EXPECT_EQ(Px(D->TextureMask, 0, 0), ::Grey(0));
  Click(D->BAnnuler);
}

// The texture has its turn and its negative only: no menu of flips on its
// thumbnail (the PNG and mask overlays keep theirs), and nothing done in an
// opening that ends without Ok reaches the next one.
TEST_F(TextureFormTest, NoFlipsAreOfferedAndACancelledOpeningLeavesNothing) {
  OpenImage(20, 10);
  const auto MenuOnRightClick = [](QWidget* Thumb) {
    QMenu* Shown = RightClick(Thumb, QPoint(4, 4));
    if (Shown) Shown->close();
    return Shown;
  };
  TTextureForm* D = OpenTexture();
  ASSERT_TRUE(D);
  const QString Tall = GreyImage("tall.png", 2, 4, 200);
  D->LoadPicture(Tall, false);
  EXPECT_EQ(MenuOnRightClick(D->ImgMasque), nullptr);
  Click(D->BtnRotation);
  Click(D->BtnNegatif);
  EXPECT_EQ(D->TextureMask.Width(), 4);
  Click(D->BAnnuler);

  // Never confirmed: neither the file nor its turn or negative survive.
  D = OpenTexture();
  ASSERT_TRUE(D);
  EXPECT_FALSE(D->BOk->isEnabled());
  EXPECT_TRUE(D->PictureEdit->Text().isEmpty());
  D->LoadPicture(Tall, true);
  EXPECT_EQ(D->Picture.Angle, 0);
  EXPECT_FALSE(D->Picture.EstNegatif);
  EXPECT_EQ(D->TextureMask.Width(), 2);
  Click(D->BtnRotation);
  Click(D->BOk);

  // Confirmed once, then turned again in an opening that is cancelled.
  D = OpenTexture();
  ASSERT_TRUE(D);
  EXPECT_EQ(D->Picture.Angle, 90);
  Click(D->BtnRotation);
  Click(D->BtnNegatif);
  D->close();
  D = OpenTexture();
  ASSERT_TRUE(D);
  EXPECT_EQ(D->PictureEdit->Text(), Tall);
  EXPECT_EQ(D->Picture.Angle, 90);
  EXPECT_FALSE(D->Picture.EstNegatif);
  EXPECT_EQ(D->TextureMask.Width(), 4);
  Click(D->BAnnuler);

  // The two other overlays store their flips and offer them.
  auto* Png = Open<TTubeForm>("MenuLumaPng", "MenuFiltre");
  ASSERT_TRUE(Png);
  EXPECT_EQ(MenuOnRightClick(Png->ImgTube), Png->PopPng);
  Click(Png->BAnnuler);
  auto* Mask = Open<TLQForm>("MenuLumaMasque", "MenuFiltre");
  ASSERT_TRUE(Mask);
  EXPECT_EQ(MenuOnRightClick(Mask->ImgMasque), Mask->PopMask);
  Click(Mask->BAnnuler);
}

} // namespace
