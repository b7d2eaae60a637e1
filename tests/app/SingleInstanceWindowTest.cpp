// The first instance's window and what a later start hands over: before
// that window is ready it is kept by the gate and opened after the window's
// own files, so that an option handed over ("-tempfile") reaches only the
// files handed over with it; under a dialog or a menu it is kept until they
// close and their command is done, which keeps working on its own image,
// and the keyboard stays in that dialog. A close never loses a file handed
// over: a later start under the quit question waits for the answer.
#include "LaterStart.h"
#include "MainFormFixture.h"
#include "support/MenuTestSupport.h"
#include "support/SpecialFiles.h"

#include "app/OneInstance.h"
#include "dialogs/ui/Redim.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QWindow>

namespace {

using SingleInstanceWindowTest = MainFormFixture;

// The same, returning once the gate acknowledged them.
void LaterStart(const QStringList& Params) {
  const std::unique_ptr<QLocalSocket> Later = SendLaterStart(Params);
  ASSERT_TRUE(WaitUntil([&] { return Later->bytesAvailable() > 0; }));
}

// The file named by this variable is the command line of a later start run
// as a copy of this program (LaterStartChild).
constexpr char LaterFileVar[] = "LUMA_LATER_START_FILE";

QProcess* StartLaterStartChild(QObject* Owner, const QString& File) {
  auto* Child = new QProcess(Owner);
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(LaterFileVar, File);
  // The child runs the one case it is given, whichever shard runs this one.
  Env.remove("GTEST_TOTAL_SHARDS");
  Env.remove("GTEST_SHARD_INDEX");
  Child->setProcessEnvironment(Env);
  Child->setProcessChannelMode(QProcess::MergedChannels);
  Child->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LaterStartChild.*"});
  return Child;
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

// A folder named like a picture, on the command line or handed over by a
// later start, is refused with the message a pipe gets; a folder named
// without an extension is passed over, as such a file is.
TEST_F(SingleInstanceWindowTest, AFolderNamedLikeAPictureIsRefusedWithItsReason) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  for (const char* Name : {"d.png", "e.jpg", "photos"}) ASSERT_TRUE(QDir(Dir.path()).mkdir(Name));
  MakePipe(Path("p.png"));
  const auto Refused = [this](const QString& Name) {
    return QString::fromUtf8("Impossible d'ouvrir l'image dans le fichier \"%1\" !\rCe n'est pas un fichier "
                             "ordinaire : un tube nommé, un périphérique ou un dossier ne se lit pas comme une image.")
        .arg(Path(Name));
  };
  auto Form = Start({Path("d.png"), Path("photos")});
  ASSERT_TRUE(WaitUntil([&] { return Form->PendingFiles().isEmpty() && !Messages.Shown.isEmpty(); }));
  EXPECT_EQ(Messages.Shown, QStringList{Refused("d.png")});

  Messages.Shown.clear();
  LaterStart({Path("photos"), Path("e.jpg"), Path("p.png")});
  ASSERT_TRUE(WaitUntil([&] { return Messages.Shown.size() == 2; }));
  EXPECT_EQ(Messages.Shown, (QStringList{Refused("e.jpg"), Refused("p.png")}));
  EXPECT_TRUE(ImageWindows().empty());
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

// A later start while the size dialog is open brings the program forward
// with the keyboard in the dialog, not in the main window it blocks: a key
// typed then reaches the dialog.
TEST_F(HandOverUnderACommand, ALaterStartUnderTheSizeDialogLeavesItTheKeyboard) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  QTest::keyClick(Form.get(), Qt::Key_H, Qt::ControlModifier);
  TRedimForm* D = SizeDialogShown();
  ASSERT_NE(D, nullptr);
  // The user turned to the window under it meanwhile.
  Form->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == Form->windowHandle(); }));
  LaterStart({});
  ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == D->windowHandle(); }));
  QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return !D->isVisible(); }));
  EXPECT_EQ(FondOf(A).Width(), 640);
}

// A's picture changed, then Ctrl+Q: "Enregistrer les modifications ?" asked.
class HandOverUnderTheQuitQuestion : public HandOverUnderACommand {
protected:
  void SetUp() override {
    HandOverUnderACommand::SetUp();
    TScopedMsgDlgAnswers Answers(Messages.Provider());
    for (const char* Item : {"MenuSelTout", "MenuEditionEffacer"})
      TriggerItem(*Form, Form->MenuItem(Item), Item);
    ASSERT_TRUE(A->Modified());
    Gate = Form->findChild<TOneInstance*>();
    ASSERT_NE(Gate, nullptr);
  }
  void Quit() { QTest::keyClick(Form.get(), Qt::Key_Q, Qt::ControlModifier); }
  TOneInstance* Gate = nullptr;
};

// A later start under the question brings it forward with the keyboard in
// it, and waits unanswered; Escape ("Annuler") keeps the program, and the
// later start's file opens.
TEST_F(HandOverUnderTheQuitQuestion, ALaterStartWaitsAndOpensWhenTheCloseIsCancelled) {
  std::unique_ptr<QLocalSocket> Later;
  bool Asked = false;
  QTimer::singleShot(0, [&] {
    QWidget* Question = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (Question = QApplication::activeModalWidget()) != nullptr; }));
    Asked = qobject_cast<TMsgDlgForm*>(Question) != nullptr;
    Form->activateWindow();
    Later = SendLaterStart({C});
    EXPECT_TRUE(WaitUntil([&] { return Gate->HeldStarts() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == Question->windowHandle(); }));
    EXPECT_EQ(Later->bytesAvailable(), 0);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    EXPECT_FALSE(Question->isVisible());
    if (Question->isVisible()) static_cast<QDialog*>(Question)->reject();
  });
  Quit();
  ASSERT_TRUE(Asked);
  EXPECT_TRUE(Form->isVisible());
  ASSERT_TRUE(WaitUntil([&] { return Later->bytesAvailable() > 0; }));
  ASSERT_TRUE(WaitUntil([] { return ImageWindows().size() == 2; }));
  EXPECT_EQ(ImageWindows()[1]->windowTitle(), "c.png");
  EXPECT_TRUE(A->Modified());
}

// "Non": the program ends, and the later start that waited is refused as
// the gate goes with it; it then runs as the first instance, with C.png
// open in its own window (a copy of this program plays it).
TEST_F(HandOverUnderTheQuitQuestion, ALaterStartOpensItsFileItselfWhenTheProgramEnds) {
  QProcess* Later = nullptr;
  TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Messages.Shown << R.Msg;
    Later = StartLaterStartChild(Form.get(), C);
    EXPECT_TRUE(WaitUntil([&] { return Gate->HeldStarts() == 1 || Later->state() == QProcess::NotRunning; }));
    return TMsgDlgAnswer{mrNo, {}};
  });
  Quit();
  ASSERT_EQ(Messages.Shown.size(), 1);
  EXPECT_TRUE(Messages.Shown[0].contains("Enregistrer les modifications"));
  EXPECT_FALSE(Form->isVisible());
  ASSERT_NE(Later, nullptr);
  Later->setParent(nullptr);
  const std::unique_ptr<QProcess> Child(Later);
  Form.reset();
  ASSERT_TRUE(Child->state() == QProcess::NotRunning || Child->waitForFinished(int(WaitTimeout.count())));
  const std::string Output = Child->readAll().toStdString();
  EXPECT_EQ(Child->exitCode(), 0) << Output;
  EXPECT_NE(Output.find("[  PASSED  ] 1 test"), std::string::npos) << Output;
}

// Files accepted before the close was asked and not open yet (kept under
// the menu "Quitter" is chosen from, or still on their way when the close
// comes) are not ended with the program: the close stops, asking nothing,
// and they open.
TEST_F(HandOverUnderTheQuitQuestion, FilesAcceptedBeforeTheCloseStopItAndOpen) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  QMenu* File = OpenTopMenu(*Form, "MenuFichier");
  HandCOverAndSeeItKept();
  PickMenuItem(File, Form->MenuItem("MenuFichierQuiter")->text());
  EXPECT_TRUE(Form->isVisible());
  ASSERT_TRUE(WaitUntil([] { return ImageWindows().size() == 2; }));
  EXPECT_EQ(ImageWindows()[1]->windowTitle(), "c.png");

  // Acknowledged, but the window has not seen it yet when Ctrl+Q comes.
  const std::unique_ptr<QLocalSocket> Later = SendLaterStart({WritePng("d.png", *Bands(30, 20))});
  ASSERT_TRUE(Later->waitForReadyRead(5000));
  Quit();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('\n').toStdString();
  ASSERT_TRUE(WaitUntil([] { return ImageWindows().size() == 3; }));
  EXPECT_EQ(ImageWindows()[2]->windowTitle(), "d.png");
}

// The later start of the case above, run as a copy of this program: it is
// the first instance now, and its own file opens in its window.
class LaterStartChild : public SingleInstanceWindowTest {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty(LaterFileVar)) GTEST_SKIP() << "runs as the child of a quit question case";
    SingleInstanceWindowTest::SetUp();
  }
};

TEST_F(LaterStartChild, RunsAsTheFirstInstanceWithItsFile) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  State.Params = {qEnvironmentVariable(LaterFileVar)};
  auto Form = std::make_unique<TMainForm>(State);
  ASSERT_FALSE(Form->FlagOneInstanceExit);
  ASSERT_TRUE(Form->findChild<TOneInstance*>()->IsFirstInstance());
  Form->resize(1000, 750);
  Form->show();
  ASSERT_TRUE(WaitUntil([] { return ImageWindows().size() == 1; }));
  EXPECT_EQ(ImageWindows()[0]->windowTitle(), "c.png");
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
