// Dialog commands of the main window's menus short of memory: what their
// opening or their close meets leaves the picture, the current layer and
// the selection as they were, with one message, and no dialog shown half
// made.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "support/AllocFault.h"
#include "support/DialogWalker.h"
#include "ui/Application.h"

#include <QPointer>
#include <QThread>

#include <optional>
#include <string>

namespace {

class MainFormOpeningShortTest : public ActiveMainFormFixture {
protected:
  // A background and two layers, the second current, a polygon selection
  // shown.
  void MakeDocument() {
    const PBitmap Picture = Bands(48, 32);
    Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
    ASSERT_TRUE(Form->UneImage());
    TLayerNavigator& Nav = *Form->LayerNav();
    TBitmap A(20, 14), B(16, 12);
    FillRandom(A, 1);
    FillRandom(B, 2);
    Nav.AddLayer(&A, nullptr, {3, 2}, 100, QStringLiteral("Calque A"));
    const int Second = Nav.AddLayer(&B, nullptr, {12, 9}, 70, QStringLiteral("Calque B"));
    SelectLayer(Nav, Second);
    Form->Sel()->SetBmpSelRect({2, 2, 30, 20});
    Form->AfficherSelection();
  }

  // What OpenShort met: the messages, whether a dialog showed, whether one
  // was still shown once the click and what it left to the loop were done,
  // whether the fault struck before the dialog showed.
  struct TOpened {
    QStringList Messages;
    bool Shown = false;
    bool Left = false;
    bool Struck = false;
  };
  // Path's item clicked through the menu bar, pixel request N (allocation
  // N without PixelRequest) and, in Mode, every later one refused while the
  // click is handled (until the report gives memory back); a dialog that
  // shows is cancelled with memory enough.
  TOpened OpenShort(const QStringList& Path, int64_t N, TAllocFaultMode Mode, bool PixelRequest = true) {
    TOpened R;
    QStringList& Messages = R.Messages;
    const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
      Messages << R.Msg;
      return TMsgDlgAnswer{mrOk, QString()};
    });
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QMenu* Menu = OpenTopMenu(*Form, Path.first().toLatin1().constData());
    for (int I = 1; I + 1 < Path.size(); ++I) {
      QAction* Sub = Form->MenuItem(Path[I]);
      ClickThroughWindow(Menu, Menu->actionGeometry(Sub).center());
      EXPECT_TRUE(WaitUntil([Sub] { return Sub->menu()->isVisible(); })) << Path[I].toStdString();
      Menu = Sub->menu();
    }
    QAction* Item = Form->MenuItem(Path.last());
    EXPECT_TRUE(Item->isEnabled()) << Path.last().toStdString();
    std::optional<TAllocFault> Fault;
    const int Loops = QThread::currentThread()->loopLevel();
    // Inside the click, only a dialog its command waits on (in an event
    // loop of its own); any other once the click is done.
    const auto CancelShown = [&](bool Inside) {
      // A failure being reported deals with its dialog itself.
      const auto* App = dynamic_cast<const TApplication*>(QCoreApplication::instance());
      if (App && App->FailedEventNumber() != 0) return;
      QWidget* Dialog = DialogShown();
      if (!Dialog || !Dialog->isVisible()) return;
      if (Inside && QThread::currentThread()->loopLevel() <= Loops) return;
      R.Shown = true;
      if (Fault) R.Struck = Fault->Struck();
      Fault.reset();
      Dialog->close();
    };
    QTimer Inside;
    Inside.setInterval(5);
    QObject::connect(&Inside, &QTimer::timeout, [&] { CancelShown(true); });
    Inside.start();
    Fault.emplace(N, Mode, PixelRequest);
    FailingClickThroughWindow(Menu, Menu->actionGeometry(Item).center());
    if (Fault) R.Struck = Fault->Struck();
    Fault.reset();
    EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
    QCoreApplication::processEvents();
    const QWidget* Dialog = DialogShown();
    R.Left = Dialog && Dialog->isVisible();
    CancelShown(false);
    Inside.stop();
    QCoreApplication::processEvents();
    return R;
  }
};

// The Image menu's dialog commands make the background current as they
// open; an opening that fails short of memory leaves the layer current
// before it current, and the selection shown.
TEST_F(MainFormOpeningShortTest, AFailedOpeningLeavesTheCurrentLayer) {
  MakeDocument();
  Form->MenuItem("MenuModeRGBA")->trigger();
  const QStringList Items[] = {
      {"MenuImage", "MenuImageCouleurTrans"},
      {"MenuImage", "MenuImageTransform", "MenuImageCourbe"},
  };
  for (const QStringList& Path : Items) {
    SCOPED_TRACE(Path.last().toStdString());
    int Failed = 0;
    for (const TAllocFaultMode Mode : {TAllocFaultMode::Transient, TAllocFaultMode::Persistent}) {
      SCOPED_TRACE(Mode == TAllocFaultMode::Transient ? "that request only" : "and every later one");
      for (int64_t N = 1;; ++N) {
        ASSERT_LT(N, 100) << "the dialog never shows";
        SCOPED_TRACE("pixel request " + std::to_string(N) + " refused");
        SelectLayer(*Form->LayerNav(), 2);
        Form->AfficherSelection();
        const std::string History = Form->ListeUndo().ActionList().toStdString();
        const TOpened R = OpenShort(Path, N, Mode);
        // Gone through, maybe after a repaint that failed on the way.
        if (R.Shown) break;
        ++Failed;
        EXPECT_EQ(R.Messages.size(), 1) << R.Messages.join(" | ").toStdString();
        EXPECT_EQ(Form->Image().LayerIndex(), 2);
        EXPECT_TRUE(Form->Sel()->Visible());
        EXPECT_EQ(Form->ListeUndo().ActionList().toStdString(), History);
      }
    }
    EXPECT_GE(Failed, 1) << "nothing of the opening failed";
  }
}

// Image > Transformation > "Courbe..." waits on its dialog inside its
// command: whichever allocation of its opening fails, a failure reported
// leaves no dialog shown to take an Ok after the command ended, the layer
// current before current again and the history as it was.
TEST_F(MainFormOpeningShortTest, AWaitedDialogIsNotLeftShownByAFailedOpening) {
  MakeDocument();
  const QStringList Path = {"MenuImage", "MenuImageTransform", "MenuImageCourbe"};
  int Failed = 0;
  for (int64_t N = 1;; ++N) {
    ASSERT_LT(N, 2000) << "the dialog never shows";
    SCOPED_TRACE("allocation " + std::to_string(N) + " refused");
    SelectLayer(*Form->LayerNav(), 2);
    Form->AfficherSelection();
    const std::string History = Form->ListeUndo().ActionList().toStdString();
    const TOpened R = OpenShort(Path, N, TAllocFaultMode::Transient, false);
    if (!R.Struck) break;
    EXPECT_FALSE(R.Left) << "the dialog stayed shown after its command ended";
    // Absorbed, or a repaint that failed on the way: the dialog showed.
    if (R.Messages.isEmpty() || R.Shown) continue;
    ++Failed;
    EXPECT_EQ(R.Messages.size(), 1) << R.Messages.join(" | ").toStdString();
    EXPECT_EQ(Form->Image().LayerIndex(), 2);
    EXPECT_TRUE(Form->Sel()->Visible());
    EXPECT_EQ(Form->ListeUndo().ActionList().toStdString(), History);
  }
  EXPECT_GE(Failed, 1) << "nothing of the opening failed";
}

// The curve dialog closes asking for no pixel block: the close that ends
// an opening which failed short of memory comes while memory may still be
// short, and a dialog left shown then would take an Ok on half a dialog.
TEST_F(MainFormOpeningShortTest, TheCurveDialogClosesWithNoBlockToSpare) {
  MakeDocument();
  QStringList Messages;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Messages << R.Msg;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  QPointer<QWidget> Shown;
  QTimer Inside;
  Inside.setInterval(5);
  QObject::connect(&Inside, &QTimer::timeout, [&] {
    QWidget* Dialog = DialogShown();
    if (!Dialog || !Dialog->isVisible() || Shown) return;
    Shown = Dialog;
    const TPixelAllocLimit NoBlock(0);
    Dialog->close();
  });
  Inside.start();
  ClickMenuPath(*Form, {"MenuFiltre", "MenuDeformation", "MenuFiltreCourbe"});
  ASSERT_TRUE(WaitUntil([&] { return Shown && !Shown->isVisible(); }));
  Inside.stop();
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(" | ").toStdString();
}

} // namespace
