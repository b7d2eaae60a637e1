// The windows a person opens while another window is in front: a dialog
// opened from the full screen belongs to it (the window manager keeps the
// full screen above every window that is not its own) and takes the keys;
// a dialog chosen again from its menu comes to the front, active.
#include "MainFormFixture.h"

#include "app/ui/MainStatusBar.h"
#include "dialogs/ui/Histo.h"
#include "extensions/ui/Pe.h"
#include "support/DialogWalker.h"
#include "support/RightClick.h"
#include "ui/MsgDlg.h"

#include <QColorDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QWindow>

namespace {

// The modal window in front when it is of class TForm and shown.
template <class TForm> TForm* InFront() {
  auto* Form = qobject_cast<TForm*>(QApplication::activeModalWidget());
  return Form && Form->isVisible() ? Form : nullptr;
}

// Runs Act once, as soon as Find answers a window, from the loop that shows
// it (Act must close it); the window may show while this lives.
template <class TWindow> class TWhenShown {
public:
  TWhenShown(std::function<TWindow*()> Find, std::function<void(TWindow&)> Act)
      : FFind(std::move(Find)), FAct(std::move(Act)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      TWindow* Window = FFind();
      if (!Window) return;
      FTimer.stop();
      Ran = true;
      FAct(*Window);
    });
    FTimer.start(5);
  }
  bool Ran = false;

private:
  std::function<TWindow*()> FFind;
  std::function<void(TWindow&)> FAct;
  QTimer FTimer;
};

class MainFormWindowsInFrontTest : public MainFormFixture {
protected:
  // Ctrl+F in the main window once it is active, which opens the full screen.
  static void FullScreenKey(TMainForm& Form) {
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Form; }));
    Form.RefreshMenuStates();
    ASSERT_TRUE(Form.MenuItem("MenuZoomPe")->isEnabled());
    QTest::keySequence(Form.windowHandle(), QKeySequence(QStringLiteral("Ctrl+F")));
  }
  // Whether Dialog belongs to Owner for the window manager, and has the keys.
  static void ExpectAboveWithTheKeys(QWidget& Dialog, QWidget& Owner) {
    EXPECT_EQ(Dialog.parentWidget(), &Owner);
    ASSERT_NE(Dialog.windowHandle(), nullptr);
    EXPECT_EQ(Dialog.windowHandle()->transientParent(), Owner.windowHandle());
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Dialog; }));
  }
};

TEST_F(MainFormWindowsInFrontTest, TheFullScreensBackgroundDialogShowsAboveItAndChangesTheBackground) {
  auto Form = StartActive();
  OpenThroughMenu(*Form, "photo.png", *FromQImage(Photo(120, 90)));
  ASSERT_TRUE(Form->UneImage());
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Form.get(); }));
  bool Chosen = false, Closed = false;
  const TWhenShown<TPeForm> FullScreen(InFront<TPeForm>, [&](TPeForm& Pe) {
    ASSERT_TRUE(WaitUntil([&] { return Pe.View() && QApplication::activeWindow() == &Pe; }));
    // The popup runs a loop of its own from the right click's press.
    const TWhenShown<QMenu> Popup([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                                  [&](QMenu& Menu) {
                                    QAction* Fond = Pe.Item("PopPeFond");
                                    ASSERT_EQ(Menu.actions().indexOf(Fond) >= 0, true);
                                    ASSERT_EQ(Fond->text(), QStringLiteral("Fond..."));
                                    ClickThroughWindow(&Menu, Menu.actionGeometry(Fond).center());
                                  });
    const TWhenShown<QColorDialog> ColourDialog(InFront<QColorDialog>, [&](QColorDialog& Colors) {
      EXPECT_EQ(&Colors, Form->GlobalColorDialog);
      ExpectAboveWithTheKeys(Colors, Pe);
      Colors.setCurrentColor(QColor(0x20, 0x40, 0x60));
      // Enter, as a person confirms the dialog that has the keys.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      Chosen = !Colors.isVisible();
      if (!Chosen) Colors.reject();
    });
    RightClick(Pe.View(), Pe.View()->rect().center());
    EXPECT_TRUE(Popup.Ran);
    EXPECT_EQ(Pe.BackgroundColor(), RGB(0x20, 0x40, 0x60));
    EXPECT_EQ(Pe.View()->Color(), RGB(0x20, 0x40, 0x60));
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Pe; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Closed = !Pe.isVisible();
    if (!Closed) Pe.reject();
  });
  FullScreenKey(*Form);
  EXPECT_TRUE(Chosen);
  EXPECT_TRUE(Closed);
  // The colour dialog is the main window's again, for its other uses.
  EXPECT_EQ(Form->GlobalColorDialog->parentWidget(), Form.get());
}

// A picture of the folder that cannot be read, met by Page Down in the full
// screen: its message shows above the full screen, and Escape closes it (it
// has one button, Ok).
TEST_F(MainFormWindowsInFrontTest, AMessageOfTheFullScreenShowsAboveItAndEscapeClosesIt) {
  auto Form = StartActive();
  WritePng("b.png", *FromQImage(Photo(40, 30)));
  QFile Broken(Path("c.png"));
  ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
  Broken.write("\x89PNG\r\n\x1a\n not a picture");
  Broken.close();
  SetFileDialogProvider([this](TFileDialogState&) { return QStringList{Path("b.png")}; });
  Form->MenuItem("MenuFichierOuvrir")->trigger();
  ASSERT_TRUE(Form->UneImage());
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Form.get(); }));
  QString Said;
  bool Closed = false;
  const TWhenShown<TPeForm> FullScreen(InFront<TPeForm>, [&](TPeForm& Pe) {
    ASSERT_TRUE(WaitUntil([&] { return Pe.View() && QApplication::activeWindow() == &Pe; }));
    const TWhenShown<TMsgDlgForm> MessageBox(InFront<TMsgDlgForm>, [&](TMsgDlgForm& Message) {
      ExpectAboveWithTheKeys(Message, Pe);
      Said = Message.LblMsg->text();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      if (Message.isVisible()) Message.done(mrOk);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_FALSE(IsMsgDlgShowing());
    Closed = true;
    Pe.reject();
  });
  FullScreenKey(*Form);
  EXPECT_TRUE(Closed);
  EXPECT_TRUE(Said.contains(QStringLiteral("c.png"))) << Said.toStdString();
}

TEST_F(MainFormWindowsInFrontTest, TheHistoryChosenAgainComesToTheFrontAndItsFirstClickJumps) {
  auto Form = StartActive();
  OpenThroughMenu(*Form, "photo.png", *FromQImage(Photo(60, 40)));
  ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  // The copy's command makes the layer tool current: the status bar shows
  // the layer's extent, and shows it again after each jump of the history.
  const std::string Extent = "0:0 => 59:39 (L=60  H=40)";
  const auto Shown = [&] { return Form->StatusBar()->PanelText(3).toStdString(); };
  ASSERT_EQ(Shown(), Extent);
  ClickMenuPath(*Form, {"MenuEdition", "MenuEditionHistoriques"});
  auto* D = qobject_cast<THistoForm*>(DialogShown());
  ASSERT_NE(D, nullptr);
  // Closed, the main window used, then the history chosen again from its
  // menu (the menus are closed to it while it is open).
  ClickThroughWindow(D->BOk);
  ASSERT_FALSE(D->isVisible());
  ClickMenuPath(*Form, {"MenuEdition", "MenuEditionHistoriques"});
  ASSERT_EQ(DialogShown(), D);
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == D; }));
  QListWidgetItem* None = D->List->item(0);
  ASSERT_EQ(None->text(), D->FAucun);
  ClickThroughWindow(D->List->viewport(), D->List->visualItemRect(None).center());
  EXPECT_EQ(D->List->currentRow(), 0);
  ASSERT_TRUE(D->BUndoRedo->isEnabled());
  ClickThroughWindow(D->BUndoRedo);
  EXPECT_EQ(Form->Image().Layers().Count(), 1);
  EXPECT_EQ(Shown(), Extent);
  // Redone from the list, then undone by the key, alike.
  ClickThroughWindow(D->List->viewport(), D->List->visualItemRect(D->List->item(1)).center());
  ClickThroughWindow(D->BUndoRedo);
  EXPECT_EQ(Form->Image().Layers().Count(), 2);
  EXPECT_EQ(Shown(), Extent);
  ClickThroughWindow(D->BOk);
  PressKeys(*Form, "Ctrl+Z");
  EXPECT_EQ(Form->Image().Layers().Count(), 1);
  EXPECT_EQ(Shown(), Extent);
}

} // namespace
