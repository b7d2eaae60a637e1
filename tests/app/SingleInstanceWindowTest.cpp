// The first instance's window and what a later start hands over before that
// window is ready: kept by the gate and opened after the window's own files,
// so that an option handed over ("-tempfile") reaches only the files handed
// over with it.
#include "MainFormFixture.h"

#include "app/OneInstance.h"

#include <QLocalSocket>

namespace {

using SingleInstanceWindowTest = MainFormFixture;

TEST_F(SingleInstanceWindowTest, AHandOffBeforeTheFirstPaintWaitsForTheWindowsOwnFiles) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const PBitmap B = Bands(12, 10);
  const QString Own = WritePng("own.png", *B);
  const QString Handed = WritePng("handed.png", *B);
  State.Params = {Own};
  auto Form = std::make_unique<TMainForm>(State);
  ASSERT_FALSE(Form->FlagOneInstanceExit);

  // A later start's message, acknowledged while the window is not shown yet.
  QLocalSocket Later;
  Later.connectToServer(TOneInstance::ServerName());
  ASSERT_TRUE(Later.waitForConnected(5000)) << Later.errorString().toStdString();
  Later.write(EncodeHandOff({"-tempfile", Handed}));
  Later.flush();
  ASSERT_TRUE(WaitUntil([&] { return Later.bytesAvailable() > 0; }));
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

  QLocalSocket Later;
  Later.connectToServer(TOneInstance::ServerName());
  ASSERT_TRUE(Later.waitForConnected(5000)) << Later.errorString().toStdString();
  Later.write(EncodeHandOff({Handed}));
  Later.flush();
  ASSERT_TRUE(WaitUntil([] { return ImageWindows().size() == 1; }));
  EXPECT_EQ(ImageWindows()[0]->windowTitle(), "handed.png");
  EXPECT_TRUE(WaitUntil([&] { return !Form->isMinimized(); }));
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
