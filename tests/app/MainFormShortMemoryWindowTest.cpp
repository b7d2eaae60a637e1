// An image window whose build runs out of memory while another picture is
// open: the open reports it once, and nothing of the new window is left
// behind: the picture open before stays open, listed and active, with its
// selection; the Window menu has no entry more; the program goes on and the
// next open succeeds. The shortage is made by the pixel allocator's testing
// limit: the picture's own pixels fit under it, the view buffer of a window
// maximised at its opening (the size of the whole area) does not, as the
// window is sized and drawn the first time.
#include "MainFormFixture.h"

#include "document/ui/ImgForm.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/PixelMemory.h"
#include "support/ImageCompare.h"

#include <QMdiArea>

#include <vector>

namespace {

// Above the 40 x 30 picture's pixels, what reading it asks for, the layer's
// thumbnail and the layers panel's buffer; below the view buffer of a
// maximised window in a 1000 x 750 frame.
constexpr int64_t Short = 500000;

class MainFormShortMemoryWindowTest : public MainFormFixture {
protected:
  void TearDown() override {
    Form.reset();
    MainFormFixture::TearDown();
  }
  // The texts of the Window menu's entries, the commands' included.
  QStringList WindowMenu() const {
    QStringList Entries;
    for (const QAction* Item : Form->MenuNamed("MenuFenetre")->actions()) Entries << Item->text();
    return Entries;
  }
  // The message of an open that ran out of memory, up to the size it names.
  static QString NoMemoryToOpen(const QString& File) {
    return Format(Tr(TrId::GetOeMsgNoMemoryOpening), {File, QString()}).section(u'(', 0, 0);
  }

  TScopedMsgDlgAnswers Answers{Messages.Provider()};
  std::unique_ptr<TMainForm> Form;
};

TEST_F(MainFormShortMemoryWindowTest, AWindowWhoseBuildRunsOutOfMemoryLeavesTheOthersAsTheyWere) {
  Form = Start();
  TriggerItem(*Form, Form->MenuItem("MenuAffichageMaximiser"), "MenuAffichageMaximiser");
  ASSERT_TRUE(Form->MenuItem("MenuAffichageMaximiser")->isChecked());
  OpenThroughMenu(*Form, "first.png", *Bands(60, 40));
  ASSERT_EQ(ImageWindows().size(), 1u);
  TNewImgForm* First = ImageWindows()[0];
  Form->MenuItem("MenuSelTout")->trigger();
  ASSERT_TRUE(First->Sel->Visible());
  ASSERT_TRUE(First->isMaximized());
  const PBitmap Before = Background(*Form);
  const QStringList MenuBefore = WindowMenu();
  const int Untitled = UntitledCount();

  const QString Second = WritePng("second.png", *Bands(40, 30));
  SetFileDialogProvider([Second](TFileDialogState&) { return QStringList{Second}; });
  {
    const TPixelAllocLimit Limit(Short);
    Form->MenuItem("MenuFichierOuvrir")->trigger();
  }
  ASSERT_EQ(Messages.Shown.size(), 1) << Messages.Shown.join('|').toStdString();
  EXPECT_TRUE(Messages.Shown[0].startsWith(NoMemoryToOpen(Second))) << Messages.Shown[0].toStdString();
  QCoreApplication::processEvents();

  EXPECT_EQ(ImageWindows(), std::vector<TNewImgForm*>{First});
  EXPECT_EQ(ActiveImageWindow(), First);
  EXPECT_EQ(Form->MdiArea()->subWindowList(), QList<QMdiSubWindow*>{First});
  EXPECT_EQ(Form->MdiArea()->activeSubWindow(), First);
  EXPECT_EQ(WindowMenu(), MenuBefore);
  EXPECT_EQ(UntitledCount(), Untitled);
  EXPECT_EQ(Form->NomFichier(), Path("first.png"));
  EXPECT_TRUE(First->Sel->Visible());
  EXPECT_TRUE(WaitUntil([&] { return First->isMaximized(); }));
  EXPECT_IMAGES_MATCH(*Background(*Form), *Before);
  EXPECT_EQ(Form->DialogueEnCours, 0);
  EXPECT_TRUE(Form->MdiArea()->updatesEnabled());
  EXPECT_TRUE(ShortCutRuns(*Form));

  // With memory again, the same open makes its window.
  Messages.Shown.clear();
  Form->MenuItem("MenuFichierOuvrir")->trigger();
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('|').toStdString();
  ASSERT_EQ(ImageWindows().size(), 2u);
  EXPECT_EQ(ActiveImageWindow(), ImageWindows()[1]);
  EXPECT_EQ(WindowMenu().size(), MenuBefore.size() + 1);
  EXPECT_FALSE(First->Sel->Visible());
}

} // namespace
