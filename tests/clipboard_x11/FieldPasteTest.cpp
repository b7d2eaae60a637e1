// The toolkit's text and number fields of the real main window's dialogs
// beside another program's clipboard: their context menus and paste keys
// read the clipboard's offer, asked once per change, and never wait again
// for an owner that did not answer. A clipboard that changes without end is
// asked nothing until it settles.
#include "app/MainFormFixture.h"
#include "ClipboardOwner.h"

#include "dialogs/ui/Prop.h"
#include "dialogs/ui/Redim.h"
#include "support/RightClick.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <optional>

namespace {

class ClipboardFields : public ActiveMainFormFixture {
protected:
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    OpenThroughMenu(*Form, "picture.png", *Bands(120, 80));
    ASSERT_TRUE(WaitUntil([this] { return Form->UneImage(); }));
  }

  // The dialog the keys open, once it is the active window.
  template <class TForm>
  TForm* OpenDialog(const char* Keys) {
    PressKeys(*Form, Keys);
    TForm* Dialog = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
      Dialog = Form->findChild<TForm*>();
      if (!Dialog || !Dialog->isVisible()) return false;
      if (QApplication::activeWindow() == Dialog) return true;
      Dialog->activateWindow();
      return false;
    }));
    return Dialog;
  }

  // Ctrl+H's "Largeur".
  QLineEdit* Width(TRedimForm& Redim) { return Redim.findChild<QLineEdit*>(QStringLiteral("EdiL")); }

  // Ctrl+J's "Commentaire", its page shown by a click on its tab.
  QPlainTextEdit* Comment(TPropForm& Props) {
    auto* Tabs = Props.PgControl->findChild<QTabBar*>();
    const QRect Tab = Tabs->tabRect(Props.PgControl->indexOf(Props.TshComment));
    QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tab.center());
    EXPECT_TRUE(WaitUntil([&] { return Props.MemComment->isVisible(); }));
    return Props.MemComment;
  }

  // Ctrl+V in Field, through its window.
  static void PasteKey(QWidget* Field) {
    Field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Field->window()->windowHandle(), Qt::Key_V, Qt::ControlModifier);
  }

  // Whether the Paste entry of Field's context menu (a right click at its
  // middle) is enabled; the menu is closed again.
  static std::optional<bool> PasteEntry(QWidget* Field) {
    QMenu* Menu = RightClick(Field, Field->rect().center());
    if (!Menu) return std::nullopt;
    std::optional<bool> Enabled;
    for (const QAction* A : Menu->actions())
      if (A->objectName() == QLatin1String("edit-paste")) Enabled = A->isEnabled();
    QTest::keyClick(Menu, Qt::Key_Escape);
    return Enabled;
  }

  // A middle click at At in Target, through its window as the window
  // system gives it: the press, then the release to the widget that took
  // the press.
  static void MiddleClick(QWidget* Target, QPoint At) {
    QWindow* Window = Target->window()->windowHandle();
    const QPoint InWindow = Window->mapFromGlobal(Target->mapToGlobal(At));
    QTest::mousePress(Window, Qt::MiddleButton, {}, InWindow);
    QTest::mouseRelease(Window, Qt::MiddleButton, {}, InWindow);
  }

  // Ctrl+Shift+Insert in Field: the selection's paste key.
  static void SelectionKey(QWidget* Field) {
    Field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Field->window()->windowHandle(), Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
  }

  static void Close(QWidget* Dialog) {
    QTest::keyClick(Dialog->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([Dialog] { return !Dialog->isVisible(); }));
  }

  const TScopedMsgDlgAnswers Answers{Messages.Provider()};
};

} // namespace

// An owner that never answers: after the change's one request, a text
// edit's and a number field's menus and paste keys ask it nothing. Each
// gesture's count is checked before the next: the toolkit's own paste into
// a text edit, given no list of types, reads past an empty list and crashes.
TEST_F(ClipboardFields, AHungOwnerIsAskedOnceForEveryFieldMenuAndPaste) {
  THungOwner Owner;
  ASSERT_TRUE(Owner.Ready());
  ASSERT_TRUE(WaitUntil([&] { return Owner.Seen() >= 1; }));
  ASSERT_EQ(Owner.Counted(), 1);

  auto* Props = OpenDialog<TPropForm>("Ctrl+J");
  ASSERT_NE(Props, nullptr);
  QPlainTextEdit* Text = Comment(*Props);
  EXPECT_EQ(PasteEntry(Text->viewport()), false);
  ASSERT_EQ(Owner.Counted(), 1) << "Commentaire's menu asked the owner again";
  PasteKey(Text);
  EXPECT_TRUE(Text->toPlainText().isEmpty());
  ASSERT_EQ(Owner.Counted(), 1) << "Commentaire's paste asked the owner again";
  Close(Props);

  auto* Redim = OpenDialog<TRedimForm>("Ctrl+H");
  ASSERT_NE(Redim, nullptr);
  QLineEdit* Field = Width(*Redim);
  ASSERT_NE(Field, nullptr);
  const QString Before = Field->text();
  EXPECT_EQ(PasteEntry(Field), false);
  ASSERT_EQ(Owner.Counted(), 1) << "Largeur's menu asked the owner again";
  Field->selectAll();
  PasteKey(Field);
  EXPECT_EQ(Field->text(), Before);
  EXPECT_EQ(Owner.Counted(), 1) << "Largeur's paste asked the owner again";
  Close(Redim);
}

// Text another program offers pastes into the fields, transferred once per
// change. An owner that lists its types and never sends one costs one
// transfer: then it offers nothing, to the fields and to the picture's
// paste alike, until it changes.
TEST_F(ClipboardFields, TextPastesOnceAndAFailedTransferEndsTheOffer) {
  TRedimForm* Redim = nullptr;
  QLineEdit* Field = nullptr;
  {
    THungOwner Owner({QStringLiteral("text"), QStringLiteral("1234")});
    ASSERT_TRUE(WaitUntil([&] { return Owner.Seen() >= 1; }));
    auto* Props = OpenDialog<TPropForm>("Ctrl+J");
    ASSERT_NE(Props, nullptr);
    QPlainTextEdit* Text = Comment(*Props);
    EXPECT_EQ(PasteEntry(Text->viewport()), true);
    PasteKey(Text);
    EXPECT_EQ(Text->toPlainText(), QStringLiteral("1234"));
    Close(Props);

    Redim = OpenDialog<TRedimForm>("Ctrl+H");
    ASSERT_NE(Redim, nullptr);
    Field = Width(*Redim);
    ASSERT_NE(Field, nullptr);
    EXPECT_EQ(PasteEntry(Field), true);
    Field->selectAll();
    PasteKey(Field);
    EXPECT_EQ(Field->text(), QStringLiteral("1234"));
    Field->selectAll();
    PasteKey(Field);
    EXPECT_EQ(Field->text(), QStringLiteral("1234"));
    EXPECT_EQ(Owner.CountedLists(), 1);
    EXPECT_EQ(Owner.Counted(), 2) << "the text was transferred more than once";
  }

  THungOwner Late({QStringLiteral("late"), QStringLiteral("text/plain"), QStringLiteral("image/png")});
  ASSERT_TRUE(WaitUntil([&] { return Late.Seen() >= 1; }));
  EXPECT_EQ(PasteEntry(Field), true) << "the owner lists text";
  Field->setText(QStringLiteral("50"));
  Field->selectAll();
  PasteKey(Field);
  EXPECT_EQ(Field->text(), QStringLiteral("50"));
  ASSERT_EQ(Late.Counted(), 2);
  PasteKey(Field);
  EXPECT_EQ(PasteEntry(Field), false);
  EXPECT_EQ(Late.Counted(), 2) << "a field waited again for the failed owner";
  Close(Redim);

  QMenu* Edition = OpenTopMenu(*Form, "MenuEdition");
  EXPECT_FALSE(Form->MenuItem("MenuEditionCollerSel")->isEnabled());
  Edition->close();
  PressKeys(*Form, "Ctrl+V");
  EXPECT_EQ(Form->Image().Layers().Count(), 1);
  EXPECT_EQ(Late.Counted(), 2) << "the picture's paste waited again for the failed owner";
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'|').toStdString();
}

// A paste into a line edit is an undo step of its own, as the toolkit's
// paste is: Undo takes back the typing after it, the paste, then the
// typing before it, each alone.
TEST_F(ClipboardFields, APasteIsAnUndoStepOfItsOwn) {
  THungOwner Owner({QStringLiteral("text"), QStringLiteral("34")});
  ASSERT_TRUE(WaitUntil([&] { return Owner.Seen() >= 1; }));
  auto* Redim = OpenDialog<TRedimForm>("Ctrl+H");
  ASSERT_NE(Redim, nullptr);
  QLineEdit* Field = Width(*Redim);
  ASSERT_NE(Field, nullptr);
  Field->clear();
  QWindow* Window = Redim->windowHandle();
  const auto Type = [&](const char* Keys) {
    Field->setFocus(Qt::MouseFocusReason);
    for (const char* K = Keys; *K; ++K) QTest::keyClick(Window, *K);
  };
  Type("12");
  PasteKey(Field);
  Type("5");
  EXPECT_EQ(Field->text(), QStringLiteral("12345"));
  // The field takes no Ctrl+Z (it beeps): its menu's Undo.
  QStringList Taken;
  for (int Undo = 0; Undo < 3; ++Undo) {
    QMenu* Menu = RightClick(Field, Field->rect().center());
    ASSERT_NE(Menu, nullptr);
    const auto Entries = Menu->actions();
    const auto It = std::find_if(Entries.begin(), Entries.end(),
                                 [](const QAction* A) { return A->objectName() == QLatin1String("edit-undo"); });
    ASSERT_NE(It, Entries.end());
    if (!(*It)->isEnabled()) {
      QTest::keyClick(Menu, Qt::Key_Escape);
      Taken << QStringLiteral("(nothing to undo)");
      continue;
    }
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(*It).center());
    ASSERT_TRUE(WaitUntil([Menu] { return !Menu->isVisible(); }));
    Taken << Field->text();
  }
  EXPECT_EQ(Taken.join(u'|').toStdString(), "1234|12|");
  Close(Redim);
}

// A new owner every 100 ms: the menus, the fields and the paste key are
// driven meanwhile, and no one asks it anything; once it stops changing,
// the buttons catch up with one request and its picture pastes.
TEST_F(ClipboardFields, AClipboardChangingWithoutEndIsAskedOnlyOnceItSettles) {
  const QString File = Path(QStringLiteral("put.png"));
  ASSERT_TRUE(Bands(37, 23)->QImageView().save(File, "PNG"));
  const QAction* PasteButton = Form->ToolButton(QStringLiteral("BtnCollerImg"));
  ASSERT_NE(PasteButton, nullptr);
  int Changes = 0;
  const QMetaObject::Connection Seen =
      QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&Changes] { ++Changes; });
  THungOwner Owner({QStringLiteral("image"), File, QStringLiteral("every"), QStringLiteral("100")});
  ASSERT_TRUE(Owner.Ready());
  ASSERT_TRUE(WaitUntil([&] { return Changes >= 3; }));

  for (int Open = 0; Open < 2; ++Open) {
    QMenu* Edition = OpenTopMenu(*Form, "MenuEdition");
    EXPECT_FALSE(Form->MenuItem("MenuEditionCollerSel")->isEnabled());
    Edition->close();
  }
  PressKeys(*Form, "Ctrl+V");
  auto* Redim = OpenDialog<TRedimForm>("Ctrl+H");
  ASSERT_NE(Redim, nullptr);
  QLineEdit* Field = Width(*Redim);
  EXPECT_EQ(PasteEntry(Field), false);
  PasteKey(Field);
  Close(Redim);
  const int Driven = Changes;
  ASSERT_TRUE(WaitUntil([&] { return Changes >= Driven + 3; })) << "the owner stopped changing";
  EXPECT_EQ(Owner.CountedLists(), 0) << "a changing clipboard was asked";
  EXPECT_FALSE(PasteButton->isEnabled());

  Owner.Still();
  ASSERT_TRUE(WaitUntil([&] { return PasteButton->isEnabled(); }));
  EXPECT_EQ(Owner.CountedLists(), 1);
  PressKeys(*Form, "Ctrl+V");
  ASSERT_TRUE(WaitUntil([&] { return Form->Image().Layers().Count() == 2; }));
  QObject::disconnect(Seen);
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'|').toStdString();
}

// The X selection (a middle click, Ctrl+Shift+Insert) under the same rule,
// an offer of its own: an owner that never answers is asked once for its
// change, then no gesture waits on it (the toolkit's own middle click in a
// text edit, given no list of types, crashes); a selection's text goes in
// where the middle click points, transferred once.
TEST_F(ClipboardFields, TheSelectionPastesUnderTheSameRule) {
  int Changes = 0;
  const QMetaObject::Connection Seen =
      QObject::connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, [&Changes] { ++Changes; });
  auto* Redim = OpenDialog<TRedimForm>("Ctrl+H");
  ASSERT_NE(Redim, nullptr);
  QLineEdit* Field = Width(*Redim);
  ASSERT_NE(Field, nullptr);
  const QString Before = Field->text();
  std::optional<THungOwner> Hung(std::in_place, QStringList{QStringLiteral("selection"), QStringLiteral("hang")});
  ASSERT_TRUE(Hung->Ready());
  ASSERT_TRUE(WaitUntil([&] { return Changes == 1; }));
  MiddleClick(Field, Field->rect().center());
  ASSERT_EQ(Hung->Counted(), 1);
  MiddleClick(Field, Field->rect().center());
  SelectionKey(Field);
  EXPECT_EQ(Field->text(), Before);
  ASSERT_EQ(Hung->Counted(), 1) << "Largeur asked the failed owner again";
  Close(Redim);

  auto* Props = OpenDialog<TPropForm>("Ctrl+J");
  ASSERT_NE(Props, nullptr);
  QPlainTextEdit* Text = Comment(*Props);
  MiddleClick(Text->viewport(), Text->viewport()->rect().center());
  SelectionKey(Text);
  EXPECT_TRUE(Text->toPlainText().isEmpty());
  ASSERT_EQ(Hung->Counted(), 1) << "Commentaire asked the failed owner again";
  Close(Props);

  // Another program takes the selection from the hung one.
  THungOwner Owner({QStringLiteral("selection"), QStringLiteral("text"), QStringLiteral("7")});
  ASSERT_TRUE(WaitUntil([&] { return Changes == 2; }));
  Hung.reset();
  Props = OpenDialog<TPropForm>("Ctrl+J");
  ASSERT_NE(Props, nullptr);
  Text = Comment(*Props);
  Text->setPlainText(QStringLiteral("ab"));
  QTextCursor Second(Text->document());
  Second.setPosition(1);
  MiddleClick(Text->viewport(), Text->cursorRect(Second).center());
  EXPECT_EQ(Text->toPlainText(), QStringLiteral("a7b"));
  SelectionKey(Text);
  EXPECT_EQ(Text->toPlainText(), QStringLiteral("a77b"));
  Close(Props);

  Redim = OpenDialog<TRedimForm>("Ctrl+H");
  ASSERT_NE(Redim, nullptr);
  Field = Width(*Redim);
  Field->setText(QStringLiteral("120"));
  int X = 0;
  while (X < Field->width() && Field->cursorPositionAt(QPoint(X, Field->height() / 2)) != 1) ++X;
  MiddleClick(Field, QPoint(X, Field->height() / 2));
  EXPECT_EQ(Field->text(), QStringLiteral("1720"));
  EXPECT_EQ(Owner.Counted(), 2) << "the selection's text was transferred more than once";
  Close(Redim);
  QObject::disconnect(Seen);
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'|').toStdString();
}
