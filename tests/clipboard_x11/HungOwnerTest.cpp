// Another program takes the clipboard and never answers (as a hung program
// does), while a person uses the real main window on the same X server.
// Qt waits about 5 s for an owner's list of formats, and asks again at each
// look as long as it has none: the window asks once, at the change, and its
// menus, buttons and short-cuts then answer without asking again. Once the
// owner changes, its picture pastes. An owner that lists its types and never
// sends one costs a paste one wait, and one message.
#include "app/MainFormFixture.h"
#include "ClipboardOwner.h"

#include "dialogs/ui/Prop.h"
#include "i18n/LibLang.h"
#include "support/ImageCompare.h"

#include <QClipboard>
#include <QProcess>

#include <optional>

namespace {

class HungClipboardOwner : public ActiveMainFormFixture {
protected:
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    OpenThroughMenu(*Form, "picture.png", *Bands(120, 80));
    ASSERT_TRUE(WaitUntil([this] { return Form->UneImage(); }));
  }
  const TScopedMsgDlgAnswers Answers{Messages.Provider()};
};

} // namespace

TEST_F(HungClipboardOwner, TheWindowAsksOnceAndAnswersItsMenusKeysAndButtons) {
  QAction* Paste = Form->MenuItem("MenuEditionCollerSel");
  const QAction* PasteButton = Form->ToolButton(QStringLiteral("BtnCollerImg"));
  ASSERT_NE(PasteButton, nullptr);
  {
    THungOwner Owner;
    ASSERT_TRUE(Owner.Ready());
    // The change reaches the window, whose clipboard buttons ask the owner:
    // the one request, left unanswered.
    ASSERT_TRUE(WaitUntil([&] { return Owner.Seen() >= 1; }));
    ASSERT_EQ(Owner.Counted(), 1) << "the change asked the owner more than once";
    EXPECT_FALSE(PasteButton->isEnabled());

    // Each look at the clipboard after it asks nothing more: Édition opened
    // twice, the menus' rules, a paste's key, Ctrl+J's dialog.
    for (int Open = 0; Open < 2; ++Open) {
      QMenu* Edition = OpenTopMenu(*Form, "MenuEdition");
      EXPECT_FALSE(Paste->isEnabled());
      Edition->close();
      ASSERT_EQ(Owner.Counted(), 1) << "opening Édition asked the owner again";
    }
    Form->RefreshMenuStates();
    Form->RefreshMenuStates();
    ASSERT_EQ(Owner.Counted(), 1) << "the menus' rules asked the owner again";
    PressKeys(*Form, "Ctrl+V");
    ASSERT_EQ(Owner.Counted(), 1) << "a paste asked the owner again";
    EXPECT_EQ(Form->Image().Layers().Count(), 1);
    PressKeys(*Form, "Ctrl+J");
    ASSERT_TRUE(WaitUntil([&] {
      const auto* Properties = Form->findChild<TPropForm*>();
      return Properties && Properties->isVisible();
    }));
    Form->findChild<TPropForm*>()->close();
    EXPECT_EQ(Owner.Counted(), 1) << "Ctrl+J asked the owner again";
  }

  // The owner gone, another program's picture pastes.
  const QString File = Path(QStringLiteral("put.png"));
  const auto Picture = Bands(37, 23);
  ASSERT_TRUE(Picture->QImageView().save(File, "PNG"));
  QProcess Peer;
  Peer.start(QStringLiteral(LUMA_CLIPBOARD_PEER), {QStringLiteral("put"), File});
  ASSERT_TRUE(Peer.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { return PasteButton->isEnabled() || Peer.state() == QProcess::NotRunning; }));
  PressKeys(*Form, "Ctrl+V");
  ASSERT_TRUE(WaitUntil([&] { return Form->Image().Layers().Count() == 2; }));
  Peer.write("quit\n");
  Peer.closeWriteChannel();
  EXPECT_TRUE(WaitUntil([&] { return Peer.state() == QProcess::NotRunning; }));
  EXPECT_IMAGES_MATCH(Form->Image().CurrentLayer()->Bitmap(), *Picture);
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'|').toStdString();
}

// A program that had the clipboard quits, and another takes it while the
// window is busy: a look at the clipboard before the news of it has come
// asks it nothing. Asked then, the owner that answers only its first
// request would see its answer forgotten by its news, and the request
// after left unanswered: its picture would never paste.
TEST_F(HungClipboardOwner, AnOwnerIsAskedOnlyOnceItsNewsHasCome) {
  QAction* Paste = Form->MenuItem("MenuEditionCollerSel");
  int Changes = 0;
  const QMetaObject::Connection Seen =
      QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&Changes] { ++Changes; });
  std::optional<THungOwner> First(std::in_place, QStringList{QStringLiteral("text"), QStringLiteral("1")});
  ASSERT_TRUE(WaitUntil([&] { return First->Seen() >= 1; }));
  // Asked once settled: every change before it has been heard of (the
  // quitting of an owner of the test before included).
  Changes = 0;
  // Its quitting empties what the window knows: the next look asks.
  First.reset();
  ASSERT_TRUE(WaitUntil([&] { return Changes == 1; }));
  THungOwner Late({QStringLiteral("late"), QStringLiteral("image/png")}, THungOwner::TNews::Unheard);
  ASSERT_TRUE(Late.Ready());
  Form->RefreshMenuStates();
  EXPECT_TRUE(WaitUntil([&] {
    Form->RefreshMenuStates();
    return Paste->isEnabled();
  }, std::chrono::seconds(15))) << "the owner was asked before its news came";
  EXPECT_EQ(Late.CountedLists(), 1);
  QObject::disconnect(Seen);
}

// The owner lists two metafile types and sends neither: the paste waits for
// the first only, says once that nothing usable came, and adds nothing.
TEST_F(HungClipboardOwner, APasteWaitsOnceForATransferThatNeverComesAndSaysSoOnce) {
  THungOwner Owner({QStringLiteral("late"), QStringLiteral("image/x-emf"), QStringLiteral("image/x-wmf")});
  ASSERT_TRUE(Owner.Ready());
  QAction* Paste = Form->MenuItem("MenuEditionCollerSel");
  ASSERT_TRUE(WaitUntil([&] {
    Form->RefreshMenuStates();
    return Paste->isEnabled();
  }));
  ASSERT_EQ(Owner.Counted(), 1);
  Messages.Shown.clear();
  const int Steps = Form->ListeUndo().Count();
  PressKeys(*Form, "Ctrl+V");
  ASSERT_TRUE(WaitUntil([&] { return !Messages.Shown.isEmpty(); }));
  EXPECT_EQ(Messages.Shown, QStringList{Tr(TrId::GetClpMsgNoImage)});
  EXPECT_EQ(Form->Image().Layers().Count(), 1);
  EXPECT_EQ(Form->ListeUndo().Count(), Steps);
  EXPECT_EQ(Owner.Counted(), 2) << "the paste asked for more than one transfer";
}
