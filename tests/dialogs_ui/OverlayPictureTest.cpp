// What the three overlay dialogs (LumaPNG, LumaMasque, Texture) share about
// their picture's file: one that is not a picture is reported once, by the
// image loader with its reason, and the picture loaded before stays.
#include "ImageDialogFixture.h"

#include "dialogs/ui/OverlayForm.h"
#include "i18n/LibLang.h"
#include "raster/DataFileError.h"
#include "ui/SpecialEdit.h"

#include <QImage>
#include <QToolButton>

namespace {

class OverlayPictureTest : public ImageDialogFixture {
protected:
  // The file layer's reports reach the message dialog as the program wires
  // them at start-up.
  void SetUp() override {
    ImageDialogFixture::SetUp();
    Previous = SetFileErrorHandler([](const QString& M) { ShowMsgDlg(M, mdkError, {mdbOk}); });
  }
  void TearDown() override { SetFileErrorHandler(Previous); }
  TFileErrorHandler Previous;
  // The dialog of Item, opened from the Filter menu (the three are kept once
  // made: the one shown is this one).
  TOverlayForm* OpenOverlay(const char* Item) {
    emit Form->MenuNamed(QStringLiteral("MenuFiltre"))->aboutToShow();
    QAction* A = Form->MenuItem(QString::fromLatin1(Item));
    EXPECT_TRUE(A && A->isEnabled()) << Item;
    if (!A || !A->isEnabled()) return nullptr;
    A->trigger();
    for (TOverlayForm* D : Form->findChildren<TOverlayForm*>())
      if (D->isVisible()) return D;
    ADD_FAILURE() << Item << " shows no dialog";
    return nullptr;
  }
  QString File(const char* Name, const QByteArray& Bytes) {
    const QString Path = Dir.path() + u'/' + QString::fromLatin1(Name);
    QFile F(Path);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
    return Path;
  }
  // A 4 x 4 half-transparent picture, fit for every overlay.
  QString Picture() {
    QImage I(4, 4, QImage::Format_ARGB32);
    I.fill(QColor(0, 0, 0, 0));
    for (int Y = 0; Y < 4; ++Y) I.setPixelColor(0, Y, Qt::red);
    const QString Path = Dir.path() + QStringLiteral("/picture.png");
    EXPECT_TRUE(I.save(Path, "PNG"));
    return Path;
  }
};

TEST_F(OverlayPictureTest, AFileThatIsNotAPictureIsReportedOnceWithItsReason) {
  OpenImage(20, 20);
  const QString Good = Picture();
  const QString Bad = File("notes.png", "These are notes, not a picture.\n");
  for (const char* Item : {"MenuLumaPng", "MenuLumaMasque", "MenuTextureAutre"}) {
    SCOPED_TRACE(Item);
    TOverlayForm* D = OpenOverlay(Item);
    ASSERT_TRUE(D);
    Browse(D->Browse, Good);
    ASSERT_TRUE(D->BOk->isEnabled());
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    Browse(D->Browse, Bad);
    ASSERT_EQ(Messages.size(), 1) << Messages.join(u"\n---\n").toStdString();
    EXPECT_TRUE(Messages[0].contains(Bad)) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(Tr(TrId::GetOeMsgNotAnImage))) << Messages[0].toStdString();
    // The picture loaded before stays, and with it Ok.
    EXPECT_EQ(D->PictureEdit->Text(), Good);
    EXPECT_TRUE(D->BOk->isEnabled());
    Click(D->BAnnuler);
    Messages.clear();
  }
  EXPECT_EQ(UndoSteps(), 0);
}

} // namespace
