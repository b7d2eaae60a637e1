// The windows a person opens while another window is in front: a dialog
// opened from the full screen or from a dialog shown apart belongs to it
// (the window manager keeps the full screen above every window that is not
// its own), takes the keys, and gives them back as it closes; a dialog
// chosen again from its menu comes to the front, active.
#include "MainFormFixture.h"

#include "app/ui/MainStatusBar.h"
#include "dialogs/ui/Histo.h"
#include "dialogs/ui/New.h"
#include "document/ui/ImgForm.h"
#include "extensions/ui/Pe.h"
#include "files/BmpOE2.h"
#include "files/ui/SaveOptions.h"
#include "filters/ui/FiltreDiv.h"
#include "support/DialogWalker.h"
#include "support/FilePicker.h"
#include "support/Pixels.h"
#include "support/RightClick.h"
#include "tools/ui/Outils.h"
#include "tools/ui/PaletteWidgets.h"
#include "tools/ui/Text.h"
#include "ui/ColorEdit.h"
#include "ui/ColorPicker.h"
#include "ui/MsgDlg.h"
#include "ui/SpinEdit.h"

#include <QColorDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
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
  // Whether Dialog belongs to Owner for the window manager (which keeps it
  // above), is a window of its own, and has the keys.
  static void ExpectAboveWithTheKeys(QWidget& Dialog, QWidget& Owner) {
    EXPECT_TRUE(Dialog.isWindow());
    EXPECT_EQ(Dialog.windowType(), Qt::Dialog);
    ASSERT_NE(Dialog.windowHandle(), nullptr);
    EXPECT_EQ(Dialog.windowHandle()->transientParent(), Owner.windowHandle());
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Dialog; }));
  }
  // A key as a person types it: to the window that has the keys.
  static void TypeKey(Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QWindow* Window = QGuiApplication::focusWindow();
    ASSERT_NE(Window, nullptr) << "no window has the keys";
    QTest::keyClick(Window, Key, Mods);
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
  // The colour dialog is the main window's again, for its other uses: the
  // palette's colour swatch opens it as a window above the main window.
  EXPECT_EQ(Form->GlobalColorDialog->parentWidget(), Form.get());
  auto* Swatch = Form->Palette()->findChild<TColorSwatch*>(QStringLiteral("PnlCouleur"));
  ASSERT_NE(Swatch, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Swatch->isVisible() && QApplication::activeWindow() == Form.get(); }));
  bool Opened = false;
  const TWhenShown<QColorDialog> FromPalette(InFront<QColorDialog>, [&](QColorDialog& Colors) {
    Opened = true;
    ExpectAboveWithTheKeys(Colors, *Form);
    TypeKey(Qt::Key_Escape);
    if (Colors.isVisible()) Colors.reject();
  });
  ClickThroughWindow(Swatch);
  EXPECT_TRUE(Opened);
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Form.get(); }));
}

// A GIF of a folder with another picture, changed, then Page Down in the
// full screen: the question to save shows above the full screen, Return
// answers Yes, and the GIF's options dialog shows above the full screen too,
// with the keys; Escape cancels it (the file is not written) and the full
// screen has the keys again.
TEST_F(MainFormWindowsInFrontTest, TheSaveOptionsAskedFromTheFullScreenShowAboveItAndGiveTheKeysBack) {
  TIniFile(State.MainIniFile).WriteString("Params", "SaveDefault", "0");
  const QString Gif = Path("g256.gif");
  {
    const PBitmap Picture = Bands(40, 30);
    ASSERT_TRUE(SaveBitmapToFile(Gif, *Picture));
  }
  WritePng("h.png", *Bands(20, 10));
  const QDateTime Written = QFileInfo(Gif).lastModified();
  const qint64 Size = QFileInfo(Gif).size();
  auto Form = StartActive();
  SetFileDialogProvider([Gif](TFileDialogState&) { return QStringList{Gif}; });
  Form->MenuItem("MenuFichierOuvrir")->trigger();
  ASSERT_TRUE(Form->UneImage());
  PressKeys(*Form, "Ctrl+A");
  PressKeys(*Form, "Del");
  ASSERT_TRUE(Form->EnfantActif()->Modified());
  QString Asked, Caption;
  bool OptionsShown = false, KeysBack = false, Closed = false;
  const TWhenShown<TPeForm> FullScreen(InFront<TPeForm>, [&](TPeForm& Pe) {
    ASSERT_TRUE(WaitUntil([&] { return Pe.View() && QApplication::activeWindow() == &Pe; }));
    const TWhenShown<TMsgDlgForm> Question(InFront<TMsgDlgForm>, [&](TMsgDlgForm& Message) {
      ExpectAboveWithTheKeys(Message, Pe);
      Asked = Message.LblMsg->text();
      TypeKey(Qt::Key_Return);
      if (Message.isVisible()) Message.done(mrCancel);
    });
    const TWhenShown<TSaveOpForm> Options(InFront<TSaveOpForm>, [&](TSaveOpForm& Dialog) {
      OptionsShown = true;
      Caption = Dialog.windowTitle();
      ExpectAboveWithTheKeys(Dialog, Pe);
      TypeKey(Qt::Key_Escape);
      if (Dialog.isVisible()) Dialog.reject();
    });
    TypeKey(Qt::Key_PageDown);
    EXPECT_TRUE(Question.Ran);
    KeysBack = WaitUntil([&] { return QApplication::activeWindow() == &Pe; });
    TypeKey(Qt::Key_Escape);
    Closed = !Pe.isVisible();
    if (!Closed) Pe.reject();
  });
  FullScreenKey(*Form);
  EXPECT_EQ(Asked, QStringLiteral("L'image \"g256.gif\" a été modifiée.\nEnregistrer les modifications avant de "
                                  "continuer ?"));
  EXPECT_TRUE(OptionsShown);
  EXPECT_EQ(Caption, QStringLiteral("GIF"));
  EXPECT_TRUE(KeysBack);
  EXPECT_TRUE(Closed);
  EXPECT_EQ(QFileInfo(Gif).lastModified(), Written);
  EXPECT_EQ(QFileInfo(Gif).size(), Size);
}

// The colour dialog opened from a dialog shown apart (the menus' dialogs
// are): it belongs to that dialog, has the keys, and gives them back as it
// closes, so that the next key reaches the dialog.
TEST_F(MainFormWindowsInFrontTest, TheColourDialogOfADialogShownApartGivesItTheKeysBack) {
  struct TCase {
    const char* Name;
    std::function<void(TMainForm&)> Open;
    std::function<TMainDialogForm*(TMainForm&)> Dialog;
    std::function<TColorEdit*(TMainDialogForm&)> Edit;
    Qt::Key Key; // Return presses Ok, Escape cancels
    TRGB Colour; // chosen in the colour dialog
  };
  const TCase Cases[] = {
      {"Texte", [](TMainForm& F) { PressKeys(F, "Ctrl+T"); },
       [](TMainForm& F) -> TMainDialogForm* { return F.findChild<TTextForm*>(); },
       [](TMainDialogForm& D) { return static_cast<TTextForm&>(D).ColorText; }, Qt::Key_Return, Rgb(0x20, 0x40, 0x60)},
      {"Nouveau", [](TMainForm& F) { PressKeys(F, "Ctrl+N"); },
       [](TMainForm& F) -> TMainDialogForm* { return F.findChild<TNewForm*>(); },
       [](TMainDialogForm& D) { return static_cast<TNewForm&>(D).ColorEdit; }, Qt::Key_Return, Rgb(0x20, 0x40, 0x60)},
      {"Cadre simple",
       [](TMainForm& F) {
         ClickMenuPath(F, {"MenuFiltre", "MenuEncadrement", "MenuEncadrementEncadrer"});
       },
       [](TMainForm& F) -> TMainDialogForm* { return F.findChild<TFrameForm*>(); },
       [](TMainDialogForm& D) { return static_cast<TFrameForm&>(D).ColorEdit; }, Qt::Key_Return, Rgb(0xC0, 0x80, 0x20)},
      {"Cadre simple, Escape",
       [](TMainForm& F) {
         ClickMenuPath(F, {"MenuFiltre", "MenuEncadrement", "MenuEncadrementEncadrer"});
       },
       [](TMainForm& F) -> TMainDialogForm* { return F.findChild<TFrameForm*>(); },
       [](TMainDialogForm& D) { return static_cast<TFrameForm&>(D).ColorEdit; }, Qt::Key_Escape, Rgb(0xC0, 0x80, 0x20)},
  };
  auto Form = StartActive();
  OpenThroughMenu(*Form, "photo.png", *FromQImage(Photo(120, 90)));
  ASSERT_TRUE(Form->UneImage());
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const int Windows = int(ImageWindows().size());
    const int Layers = Form->Image().Layers().Count();
    const TRGB Corner = Px(*Merged(Form->EnfantActif()), 0, 0);
    Case.Open(*Form);
    TMainDialogForm* D = Case.Dialog(*Form);
    ASSERT_NE(D, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return D->isVisible() && QApplication::activeWindow() == D; }));
    if (auto* Text = qobject_cast<TTextForm*>(D)) {
      Text->Memo->setFocus();
      QTest::keyClicks(Text->Memo, QStringLiteral("Bonjour"));
    }
    TColorEdit* Edit = Case.Edit(*D);
    auto* Swatch = Edit->findChild<TColorPicker*>();
    ASSERT_NE(Swatch, nullptr);
    bool Chosen = false;
    const TWhenShown<QColorDialog> Colours(InFront<QColorDialog>, [&](QColorDialog& Colors) {
      ExpectAboveWithTheKeys(Colors, *D);
      Colors.setCurrentColor(QColor(Case.Colour.Red, Case.Colour.Green, Case.Colour.Blue));
      TypeKey(Qt::Key_Return);
      Chosen = !Colors.isVisible();
      if (!Chosen) Colors.reject();
    });
    ClickThroughWindow(Swatch);
    ASSERT_TRUE(Colours.Ran);
    EXPECT_TRUE(Chosen);
    EXPECT_EQ(Edit->Color(), RGB(Case.Colour.Red, Case.Colour.Green, Case.Colour.Blue));
    // The keys are the dialog's again: the next key reaches it.
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == D; }));
    TypeKey(Case.Key);
    const bool Ok = Case.Key == Qt::Key_Return;
    EXPECT_TRUE(WaitUntil([&] { return !D->isVisible(); }));
    if (D->isVisible()) D->reject();
    EXPECT_EQ(D->DialogOk, Ok);
    // What the dialog's Ok made with the colour: a picture of it, a text
    // layer, a frame; a cancelled filter leaves the picture as it was.
    if (qobject_cast<TNewForm*>(D)) {
      EXPECT_EQ(int(ImageWindows().size()), Windows + 1);
      EXPECT_EQ(Px(*Merged(Form->EnfantActif()), 0, 0), Case.Colour);
    } else if (qobject_cast<TTextForm*>(D)) {
      EXPECT_EQ(Form->Image().Layers().Count(), Layers + 1);
    } else {
      EXPECT_EQ(Px(*Merged(Form->EnfantActif()), 0, 0) != Corner, Ok);
    }
  }
}

// A file dialog left while the list its name field completes from is open
// (the path typed, then Return): the keys go back to the main window once
// the list is gone, with no click of the person's; then Ctrl+W reaches it
// and closes the picture opened.
TEST_F(MainFormWindowsInFrontTest, AFileDialogLeftWithItsCompletionListOpenGivesTheKeysBack) {
  auto Form = StartActive();
  const QString File = WritePng("completed.png", *Bands(20, 10));
  bool ListOpen = false;
  {
    const TFilePicker Picker(File, {}, [&] { ListOpen = ListOpen || QApplication::activePopupWidget(); });
    ClickMenuPath(*Form, {"MenuFichier", "MenuFichierOuvrir"});
    ASSERT_TRUE(WaitUntil([&] { return ImageWindows().size() == 1; }));
  }
  EXPECT_TRUE(ListOpen) << "the name field's list did not open: the case is not met";
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Form.get(); }));
  TypeKey(Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(WaitUntil([&] { return ImageWindows().empty(); }));
}

// A message of a dialog shown apart: Nouveau's Ok with its width emptied
// warns; the warning belongs to Nouveau, has the keys, and gives them back
// to it: Escape then cancels Nouveau.
TEST_F(MainFormWindowsInFrontTest, AMessageOfADialogShownApartGivesItTheKeysBack) {
  auto Form = StartActive();
  PressKeys(*Form, "Ctrl+N");
  auto* D = Form->findChild<TNewForm*>();
  ASSERT_NE(D, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return D->isVisible() && QApplication::activeWindow() == D; }));
  D->EdiL->setFocus();
  QTest::keyClick(D->EdiL, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(D->EdiL, Qt::Key_Backspace);
  ASSERT_TRUE(D->EdiL->text().isEmpty());
  const TWhenShown<TMsgDlgForm> Warning(InFront<TMsgDlgForm>, [&](TMsgDlgForm& Message) {
    ExpectAboveWithTheKeys(Message, *D);
    TypeKey(Qt::Key_Escape);
    if (Message.isVisible()) Message.done(mrOk);
  });
  ClickThroughWindow(D->BOk);
  EXPECT_TRUE(Warning.Ran);
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == D; }));
  TypeKey(Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return !D->isVisible(); }));
  if (D->isVisible()) D->reject();
  EXPECT_FALSE(D->DialogOk);
  EXPECT_TRUE(ImageWindows().empty());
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
