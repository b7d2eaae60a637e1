// The first instance's window and what a later start hands over: before
// that window is ready it is kept by the gate and opened after the window's
// own files, so that an option handed over ("-tempfile") reaches only the
// files handed over with it; under a dialog or a menu it is kept until they
// close and their command is done, which keeps working on its own image.
#include "MainFormFixture.h"
#include "support/MenuTestSupport.h"

#include "app/OneInstance.h"
#include "dialogs/ui/Redim.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QLocalSocket>
#include <QMimeData>
#include <QPushButton>

namespace {

using SingleInstanceWindowTest = MainFormFixture;

// A later start's parameters sent to the gate as that start sends them;
// returns once the gate acknowledged them.
void LaterStart(const QStringList& Params) {
  QLocalSocket Later;
  Later.connectToServer(TOneInstance::ServerName());
  ASSERT_TRUE(Later.waitForConnected(5000)) << Later.errorString().toStdString();
  Later.write(EncodeHandOff(Params));
  Later.flush();
  ASSERT_TRUE(WaitUntil([&] { return Later.bytesAvailable() > 0; }));
}

TEST_F(SingleInstanceWindowTest, AHandOffBeforeTheFirstPaintWaitsForTheWindowsOwnFiles) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const PBitmap B = Bands(12, 10);
  const QString Own = WritePng("own.png", *B);
  const QString Handed = WritePng("handed.png", *B);
  State.Params = {Own};
  auto Form = std::make_unique<TMainForm>(State);
  ASSERT_FALSE(Form->FlagOneInstanceExit);

  // A later start's message, acknowledged while the window is not shown yet.
  LaterStart({"-tempfile", Handed});
  EXPECT_TRUE(ImageWindows().empty());

  Form->resize(1000, 750);
  Form->show();
  ASSERT_TRUE(WaitUntil([] { return ImageWindows().size() == 2; }));
  TNewImgForm* First = ImageWindows()[0];
  TNewImgForm* Second = ImageWindows()[1];
  EXPECT_TRUE(First->IsFileSource());
  EXPECT_EQ(First->windowTitle(), "own.png");
  EXPECT_EQ(Second->SourceType, srcImport);
  EXPECT_NE(Second->windowTitle(), "handed.png");
}

// A later start brings the minimised first window back, then its file opens.
TEST_F(SingleInstanceWindowTest, AHandOffRestoresTheMinimisedWindowAndOpensItsFile) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const QString Handed = WritePng("handed.png", *Bands(12, 10));
  auto Form = std::make_unique<TMainForm>(State);
  ASSERT_FALSE(Form->FlagOneInstanceExit);
  Form->resize(1000, 750);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->showMinimized();
  ASSERT_TRUE(WaitUntil([&] { return Form->isMinimized(); }));

  LaterStart({Handed});
  ASSERT_TRUE(WaitUntil([] { return ImageWindows().size() == 1; }));
  EXPECT_EQ(ImageWindows()[0]->windowTitle(), "handed.png");
  EXPECT_TRUE(WaitUntil([&] { return !Form->isMinimized(); }));
}

// A.png (640 x 480) open, its size dialog shown; C.png (200 x 100) is
// handed over meanwhile.
class HandOverUnderACommand : public SingleInstanceWindowTest {
protected:
  void SetUp() override {
    SingleInstanceWindowTest::SetUp();
    Form = Start();
    OpenThroughMenu(*Form, "a.png", *Bands(640, 480));
    ASSERT_EQ(ImageWindows().size(), 1u);
    A = ImageWindows()[0];
    C = WritePng("c.png", *Bands(200, 100));
  }
  void TearDown() override {
    Form.reset();
    SingleInstanceWindowTest::TearDown();
  }
  static const TBitmap& FondOf(const TNewImgForm* W) { return W->Image->Image().Layers()[0].Bitmap(); }
  TRedimForm* SizeDialogShown() const {
    TRedimForm* D = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (D = Form->findChild<TRedimForm*>()) && D->isVisible(); }));
    return D;
  }
  // C.png reaches the window and waits there: A stays the only image, and
  // the active one.
  void HandCOverAndSeeItKept() {
    LaterStart({C});
    ASSERT_TRUE(WaitUntil([&] { return Form->HandOversKept() == 1; }));
    EXPECT_EQ(ImageWindows().size(), 1u);
    EXPECT_EQ(Form->EnfantActif(), A);
  }
  // 320 typed as the width (the proportions kept give 240), then Ok.
  static void ResizeTo320(TRedimForm* D) {
    ASSERT_TRUE(D->CBProportions->isChecked());
    D->EdiL->setFocus();
    D->EdiL->selectAll();
    QTest::keyClicks(D->EdiL, "320");
    QTest::mouseClick(D->BOk, Qt::LeftButton);
    EXPECT_FALSE(D->isVisible());
  }
  // A took the new size; C opened after it, whole and untouched, and is now
  // the active image.
  void ExpectAResizedThenCOpened() {
    EXPECT_EQ(FondOf(A).Width(), 320);
    EXPECT_EQ(FondOf(A).Height(), 240);
    EXPECT_EQ(A->ListeUndo->ItemIndex(), 0);
    ASSERT_TRUE(WaitUntil([] { return ImageWindows().size() == 2; }));
    EXPECT_EQ(Form->HandOversKept(), 0);
    TNewImgForm* Opened = ImageWindows()[1];
    EXPECT_EQ(Opened->windowTitle(), "c.png");
    EXPECT_EQ(FondOf(Opened).Width(), 200);
    EXPECT_EQ(FondOf(Opened).Height(), 100);
    EXPECT_EQ(Opened->ListeUndo->ItemIndex(), -1);
    EXPECT_EQ(Form->EnfantActif(), Opened);
  }

  std::unique_ptr<TMainForm> Form;
  TNewImgForm* A = nullptr;
  QString C;
};

TEST_F(HandOverUnderACommand, AFileHandedOverUnderTheSizeDialogOpensAfterItsOk) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  QTest::keyClick(Form.get(), Qt::Key_H, Qt::ControlModifier);
  TRedimForm* D = SizeDialogShown();
  ASSERT_NE(D, nullptr);
  HandCOverAndSeeItKept();
  ResizeTo320(D);
  ExpectAResizedThenCOpened();
}

// Handed over while the Image menu is open: kept through the size dialog
// chosen from that menu.
TEST_F(HandOverUnderACommand, AFileHandedOverUnderAMenuWaitsForTheCommandChosenInIt) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  QMenu* Image = OpenTopMenu(*Form, "MenuImage");
  HandCOverAndSeeItKept();
  PickMenuItem(Image, Form->MenuItem("MenuImageRedim")->text());
  TRedimForm* D = SizeDialogShown();
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(Form->HandOversKept(), 1);
  ResizeTo320(D);
  ExpectAResizedThenCOpened();
}

// A menu closed without a choice lets the file in at once.
TEST_F(HandOverUnderACommand, AFileHandedOverUnderAMenuOpensWhenItCloses) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  QMenu* Image = OpenTopMenu(*Form, "MenuImage");
  HandCOverAndSeeItKept();
  QTest::keyClick(Image, Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([] { return ImageWindows().size() == 2; }));
  EXPECT_EQ(Form->HandOversKept(), 0);
  EXPECT_EQ(Form->EnfantActif(), ImageWindows()[1]);
}

// Files dropped on the window under the size dialog wait for it the same
// way.
TEST_F(HandOverUnderACommand, FilesDroppedUnderTheSizeDialogOpenAfterItsOk) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  QTest::keyClick(Form.get(), Qt::Key_H, Qt::ControlModifier);
  TRedimForm* D = SizeDialogShown();
  ASSERT_NE(D, nullptr);
  QMimeData Files;
  Files.setUrls({QUrl::fromLocalFile(C)});
  const QPoint At = Form->rect().center();
  QDragEnterEvent Enter(At, Qt::CopyAction, &Files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form.get(), &Enter);
  ASSERT_TRUE(Enter.isAccepted());
  QDropEvent Drop(QPointF(At), Qt::CopyAction, &Files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form.get(), &Drop);
  EXPECT_EQ(Form->HandOversKept(), 1);
  EXPECT_EQ(ImageWindows().size(), 1u);
  ResizeTo320(D);
  ExpectAResizedThenCOpened();
}

// With RunMulti the window makes no gate at all: nothing listens for later
// starts, and the window never takes itself for a later start.
TEST_F(SingleInstanceWindowTest, RunMultiMakesNoGate) {
  TIniFile(State.MainIniFile).WriteString("Params", "RunMulti", "1");
  auto Form = std::make_unique<TMainForm>(State);
  EXPECT_FALSE(Form->FlagOneInstanceExit);
  EXPECT_EQ(Form->findChild<TOneInstance*>(), nullptr);
  QLocalSocket Later;
  Later.connectToServer(TOneInstance::ServerName());
  EXPECT_FALSE(Later.waitForConnected(1000));
}

} // namespace
