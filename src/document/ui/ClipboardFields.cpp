#include "document/ui/ClipboardFields.h"

#include "document/ui/ClipboardOffer.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTextEdit>

#include <functional>
#include <utility>

namespace {

// Whether an enabled short-cut of the active window (or of the
// application) already answers Key: the toolkit's menus then leave its
// text out of the entry, as here.
bool ShortcutTaken(const QKeySequence& Key) {
  QWidget* Window = QApplication::activeWindow();
  if (!Window) return false;
  const auto Takes = [&Key](const QAction* A) { return A->isEnabled() && A->shortcuts().contains(Key); };
  for (const QAction* A : Window->findChildren<QAction*>())
    if (Takes(A)) return true;
  for (const QAction* A : Window->actions())
    if (Takes(A)) return true;
  for (const QShortcut* S : Window->findChildren<QShortcut*>())
    if (S->isEnabled() && S->keys().contains(Key)) return true;
  return false;
}

// An entry's caption as the toolkit writes it: its translated text, then
// the key's text after a tab.
QString Caption(const char* Context, const char* Text, QKeySequence::StandardKey Key = QKeySequence::UnknownKey) {
  QString Result = QCoreApplication::translate(Context, Text);
  if (Key == QKeySequence::UnknownKey || QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
    return Result;
  const QKeySequence Sequence(Key);
  if (!ShortcutTaken(Sequence)) Result += u'\t' + Sequence.toString(QKeySequence::NativeText);
  return Result;
}

QAction* AddEntry(QMenu& Menu, const QString& Text, const char* Icon, bool Enabled, std::function<void()> Do) {
  QAction* A = Menu.addAction(Text);
  A->setEnabled(Enabled);
  A->setObjectName(QString::fromLatin1(Icon));
  const QIcon Themed = QIcon::fromTheme(QString::fromLatin1(Icon));
  if (!Themed.isNull()) A->setIcon(Themed);
  QObject::connect(A, &QAction::triggered, &Menu, std::move(Do));
  return A;
}

// ---- Line edits (and the edits of spin boxes and combo boxes) ----------------------------------------------
//
// Only editable fields come here: the toolkit reads no clipboard for a
// read-only one (its menu has no Paste, its paste keys do nothing), which
// keeps its own menu.

// A line edit's history marks a step where its cursor moves, and where a
// selection is removed: with none, the cursor steps aside and back.
void MarkUndoStep(QLineEdit& Edit) {
  if (Edit.hasSelectedText()) return;
  const int At = Edit.cursorPosition();
  const int Aside = At > 0 ? At - 1 : At + 1;
  if (Aside > Edit.text().size()) return;
  // The step is the history's alone: no one hears of the cursor's trip.
  const QSignalBlocker Quiet(Edit);
  Edit.setCursorPosition(Aside);
  Edit.setCursorPosition(At);
}

// The offer's text goes in as an input method commits text: through the
// field's own event handling (a field of ours keeps its change's failure
// inside it), replacing the selection, within the field's length and
// validator. Nothing changes when no text came.
//
// A line edit's paste is an undo step of its own, as the toolkit's paste
// is; committed text joins the typing around it.
void PasteInto(QWidget& Field, QClipboard::Mode Mode = QClipboard::Clipboard) {
  QInputMethodEvent Commit;
  Commit.setCommitString(ClipboardText(Mode));
  if (Commit.commitString().isEmpty()) return;
  auto* Line = qobject_cast<QLineEdit*>(&Field);
  if (Line) MarkUndoStep(*Line);
  QCoreApplication::sendEvent(&Field, &Commit);
  if (Line) MarkUndoStep(*Line);
}

QMenu* LineEditMenu(QLineEdit& Edit, QWidget* Parent) {
  auto* Menu = new QMenu(Parent);
  Menu->setObjectName(QStringLiteral("qt_edit_menu"));
  const QPointer<QLineEdit> E(&Edit);
  // Cut and copy would give away what a password field hides.
  const bool Shown = Edit.echoMode() == QLineEdit::Normal;
  constexpr char Ctx[] = "QLineEdit";
  AddEntry(*Menu, Caption(Ctx, "&Undo", QKeySequence::Undo), "edit-undo", Edit.isUndoAvailable(), [E] {
    if (E) E->undo();
  });
  AddEntry(*Menu, Caption(Ctx, "&Redo", QKeySequence::Redo), "edit-redo", Edit.isRedoAvailable(), [E] {
    if (E) E->redo();
  });
  Menu->addSeparator();
  AddEntry(*Menu, Caption(Ctx, "Cu&t", QKeySequence::Cut), "edit-cut", Edit.hasSelectedText() && Shown, [E] {
    if (E) E->cut();
  });
  AddEntry(*Menu, Caption(Ctx, "&Copy", QKeySequence::Copy), "edit-copy", Edit.hasSelectedText() && Shown, [E] {
    if (E) E->copy();
  });
  AddEntry(*Menu, Caption(Ctx, "&Paste", QKeySequence::Paste), "edit-paste", ClipboardOffer().Text, [E] {
    if (E) PasteInto(*E);
  });
  AddEntry(*Menu, Caption(Ctx, "Delete"), "edit-delete", Edit.hasSelectedText(), [E] {
    if (E) E->del();
  });
  Menu->addSeparator();
  AddEntry(*Menu, Caption(Ctx, "Select All", QKeySequence::SelectAll), "edit-select-all",
           !Edit.text().isEmpty() && Edit.selectedText() != Edit.text(), [E] {
             if (E) E->selectAll();
           });
  return Menu;
}

// The steps a spin box can take now, which it tells its subclasses only.
struct TSpinSteps : QAbstractSpinBox {
  using QAbstractSpinBox::stepEnabled;
};

QAbstractSpinBox::StepEnabled StepsOf(const QAbstractSpinBox& Spin) { return (Spin.*&TSpinSteps::stepEnabled)(); }

QLineEdit* EditOf(QAbstractSpinBox& Spin) { return Spin.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly); }

// The spin box's menu: its edit's, where Select All selects the spin box's
// text (without prefix and suffix), then its steps.
QMenu* SpinBoxMenu(QAbstractSpinBox& Spin, QLineEdit& Edit) {
  QMenu* Menu = LineEditMenu(Edit, &Spin);
  const QPointer<QAbstractSpinBox> S(&Spin);
  QAction* EditsAll = Menu->actions().constLast();
  auto* SelectAll = new QAction(QCoreApplication::translate("QAbstractSpinBox", "&Select All"), Menu);
  SelectAll->setShortcut(QKeySequence::SelectAll);
  QObject::connect(SelectAll, &QAction::triggered, Menu, [S] {
    if (S) S->selectAll();
  });
  Menu->insertAction(EditsAll, SelectAll);
  Menu->removeAction(EditsAll);
  Menu->addSeparator();
  const QAbstractSpinBox::StepEnabled Steps = StepsOf(Spin);
  AddEntry(*Menu, QCoreApplication::translate("QAbstractSpinBox", "&Step up"), "", Steps.testFlag(QAbstractSpinBox::StepUpEnabled),
           [S] {
             if (S) S->stepBy(1);
           });
  AddEntry(*Menu, QCoreApplication::translate("QAbstractSpinBox", "Step &down"), "",
           Steps.testFlag(QAbstractSpinBox::StepDownEnabled), [S] {
             if (S) S->stepBy(-1);
           });
  Menu->addSeparator();
  return Menu;
}

// ---- Text edits -------------------------------------------------------------------------------------------

// Both kinds of text edit, plain and rich, answer the same calls: Do runs
// with W as the one it is when it is editable; false otherwise.
template <class TDo>
bool WithTextEdit(QWidget* W, TDo&& Do) {
  if (auto* Plain = qobject_cast<QPlainTextEdit*>(W); Plain && !Plain->isReadOnly()) return Do(*Plain), true;
  if (auto* Rich = qobject_cast<QTextEdit*>(W); Rich && !Rich->isReadOnly()) return Do(*Rich), true;
  return false;
}

// The text as plain text, as the toolkit inserts what holds no markup.
template <class TEdit>
void PasteIntoText(TEdit& Edit, QClipboard::Mode Mode = QClipboard::Clipboard) {
  PasteInto(Edit, Mode);
  Edit.ensureCursorVisible();
}

template <class TEdit>
QMenu* TextEditMenu(TEdit& Edit) {
  auto* Menu = new QMenu(&Edit);
  const QPointer<TEdit> E(&Edit);
  constexpr char Ctx[] = "QWidgetTextControl";
  const bool Selection = Edit.textCursor().hasSelection();
  AddEntry(*Menu, Caption(Ctx, "&Undo", QKeySequence::Undo), "edit-undo", Edit.document()->isUndoAvailable(), [E] {
    if (E) E->undo();
  });
  AddEntry(*Menu, Caption(Ctx, "&Redo", QKeySequence::Redo), "edit-redo", Edit.document()->isRedoAvailable(), [E] {
    if (E) E->redo();
  });
  Menu->addSeparator();
  AddEntry(*Menu, Caption(Ctx, "Cu&t", QKeySequence::Cut), "edit-cut", Selection, [E] {
    if (E) E->cut();
  });
  AddEntry(*Menu, Caption(Ctx, "&Copy", QKeySequence::Copy), "edit-copy", Selection, [E] {
    if (E) E->copy();
  });
  AddEntry(*Menu, Caption(Ctx, "&Paste", QKeySequence::Paste), "edit-paste", ClipboardOffer().Text, [E] {
    if (E) PasteIntoText(*E);
  });
  AddEntry(*Menu, Caption(Ctx, "Delete"), "edit-delete", Selection, [E] {
    if (!E) return;
    QTextCursor C = E->textCursor();
    C.removeSelectedText();
    E->setTextCursor(C);
  });
  Menu->addSeparator();
  AddEntry(*Menu, Caption(Ctx, "Select All", QKeySequence::SelectAll), "edit-select-all", !Edit.document()->isEmpty(),
           [E] {
             if (E) E->selectAll();
           });
  return Menu;
}

// ---- The filter ------------------------------------------------------------------------------------------------

// The field a key goes to: the focus widget, or the edit it hands keys to.
QWidget* KeyField(QObject* Receiver) {
  if (auto* Spin = qobject_cast<QAbstractSpinBox*>(Receiver)) return EditOf(*Spin);
  if (auto* Combo = qobject_cast<QComboBox*>(Receiver)) return Combo->lineEdit();
  return qobject_cast<QWidget*>(Receiver);
}

class TFieldPastes : public QObject {
protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (!Watched->isWidgetType()) return false;
    if (Event->type() == QEvent::KeyPress) return PasteKey(static_cast<QWidget*>(Watched), static_cast<QKeyEvent*>(Event));
    if (Event->type() == QEvent::ContextMenu)
      return ContextMenu(static_cast<QWidget*>(Watched), static_cast<QContextMenuEvent*>(Event));
    if (Event->type() == QEvent::MouseButtonRelease)
      return MiddleClick(static_cast<QWidget*>(Watched), static_cast<QMouseEvent*>(Event));
    return false;
  }

private:
  static bool PasteKey(QWidget* Receiver, QKeyEvent* Key) {
    // Its first receiver only, the focus widget: its parents get it when it
    // is ignored.
    if (Receiver != QApplication::focusWidget() || !Key->matches(QKeySequence::Paste)) return false;
    // Ctrl+Shift+Insert pastes the selection, not the clipboard.
    const QClipboard::Mode Mode =
        Key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Insert)
            ? QClipboard::Selection
            : QClipboard::Clipboard;
    QWidget* Field = KeyField(Receiver);
    bool Taken = false;
    if (auto* Line = qobject_cast<QLineEdit*>(Field); Line && !Line->isReadOnly()) {
      PasteInto(*Line, Mode);
      Taken = true;
    } else {
      Taken = WithTextEdit(Field, [Mode](auto& Edit) { PasteIntoText(Edit, Mode); });
    }
    if (Taken) Key->accept();
    return Taken;
  }

  // A middle click pastes the selection where it points, as the toolkit
  // does: a line edit's press has put its cursor there; a text edit's
  // release comes to its viewport.
  static bool MiddleClick(QWidget* Receiver, QMouseEvent* Event) {
    if (Event->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
    bool Taken = false;
    if (auto* Line = qobject_cast<QLineEdit*>(Receiver); Line && !Line->isReadOnly()) {
      Line->deselect();
      PasteInto(*Line, QClipboard::Selection);
      Taken = true;
    } else if (auto* Scroll = qobject_cast<QAbstractScrollArea*>(Receiver->parentWidget());
               Scroll && Scroll->viewport() == Receiver) {
      const QPoint At = Event->position().toPoint();
      Taken = WithTextEdit(Scroll, [At](auto& Edit) {
        Edit.setTextCursor(Edit.cursorForPosition(At));
        PasteIntoText(Edit, QClipboard::Selection);
      });
    }
    if (Taken) Event->accept();
    return Taken;
  }

  static bool ContextMenu(QWidget* Receiver, QContextMenuEvent* Event) {
    QMenu* Menu = nullptr;
    if (Receiver->contextMenuPolicy() == Qt::DefaultContextMenu) {
      if (auto* Spin = qobject_cast<QAbstractSpinBox*>(Receiver)) {
        if (QLineEdit* Edit = EditOf(*Spin); Edit && !Edit->isReadOnly()) Menu = SpinBoxMenu(*Spin, *Edit);
      } else if (auto* Line = qobject_cast<QLineEdit*>(Receiver); Line && !Line->isReadOnly()) {
        Menu = LineEditMenu(*Line, Line);
      }
    }
    // A text edit's menu comes to its viewport (the mouse) or to itself (the
    // keyboard).
    QWidget* Area = Receiver;
    if (auto* Scroll = qobject_cast<QAbstractScrollArea*>(Receiver->parentWidget()); Scroll && Scroll->viewport() == Receiver)
      Area = Scroll;
    if (!Menu && Area->contextMenuPolicy() == Qt::DefaultContextMenu)
      WithTextEdit(Area, [&Menu](auto& Edit) { Menu = TextEditMenu(Edit); });
    if (!Menu) return false;
    // As the toolkit places them: at the pointer, or from the keyboard at
    // the middle of a spin box.
    QPoint At = Event->globalPos();
    if (auto* Spin = qobject_cast<QAbstractSpinBox*>(Receiver); Spin && Event->reason() != QContextMenuEvent::Mouse)
      At = Spin->mapToGlobal(QPoint(Event->pos().x(), 0)) + QPoint(Spin->width() / 2, Spin->height() / 2);
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->popup(At);
    Event->accept();
    return true;
  }
};

} // namespace

void PasteFieldsThroughClipboardOffer() {
  static QPointer<QObject> Installed;
  if (Installed || !qApp) return;
  Installed = new TFieldPastes;
  Installed->setParent(qApp);
  qApp->installEventFilter(Installed);
}
