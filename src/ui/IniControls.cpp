/*
 * Reads and writes the value of each supported kind of control as ini text through a table of
 * rows. Each row pairs a class's meta-object and a flag with a getter that renders the value as
 * text and a setter that parses text back. FindIniControlClass walks the table in the order
 * BuiltInRows gives and returns the first row whose class the control inherits. Setters follow
 * TIniOptions: Qt controls have their signals blocked while being set, and the program's own
 * controls have their event member cleared and put back, so that loading a value need not fire
 * change handlers.
 */
#include "ui/IniControls.h"

#include "platform/NumberFormat.h"
#include "raster/FoncUtils.h"
#include "ui/ColorEdit.h"
#include "ui/ControlTag.h"
#include "ui/DirectionEdit.h"
#include "ui/RadioGroup.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <optional>
#include <utility>
#include <vector>

namespace {

// The combo boxes whose value is their text rather than their index.
constexpr int TagComboByText = -771;
// Special edits that take a stored file or folder only while it exists.
constexpr int TagExistingFile = -772;
constexpr int TagExistingFolder = -773;

// Booleans are stored as "1" or "0". The check and tool-button setters read only the first
// character, so any text not starting with 0, such as "2", counts as set.
QString Switch(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }
QString Quoted(const QString& Text) { return u'"' + Text + u'"'; }
// Text that does not read as an integer gives 0, which for the index setters is the first item.
int Integer(const QString& Value) { return StrToIntDef(Value, 0, true); }

// Runs Body with the control's signals blocked when Detach is set.
template <class F> void Restoring(QWidget* Control, bool Detach, F&& Body) {
  // The blocker exists only when Detach is set and lives until Restoring returns, so signals stay
  // blocked through Body and then go back to their earlier blocked state.
  std::optional<QSignalBlocker> Blocker;
  if (Detach) Blocker.emplace(Control);
  Body();
}

// Runs Body with an event member of the program's own controls cleared.
template <class E, class F> void WithoutEvent(E& Event, bool Detach, F&& Body) {
  if (!Detach) {
    Body();
    return;
  }
  // The handler is moved out so that any change notification raised by Body finds it empty, then
  // moved back. Without Detach the handler runs as usual.
  E Saved = std::exchange(Event, nullptr);
  Body();
  Event = std::move(Saved);
}

// The cast is unchecked: a row's lambdas are reached only through the row FindIniControlClass
// matched to the control's class.
template <class T> T* As(QWidget* W) { return static_cast<T*>(W); }

// An index the control can take: -1 (none) to Count - 1.
bool InRange(int Index, int Count) { return Index >= -1 && Index < Count; }

TIniControlClass SliderRow() {
  return {&QSlider::staticMetaObject, true, [](QWidget* C) { return QString::number(As<QSlider>(C)->value()); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            // Sliders answer to their own option bit, ioNoTrackBarEvent, not to ioNoEvent.
            Restoring(C, O & ioNoTrackBarEvent, [&] { As<QSlider>(C)->setValue(Integer(V)); });
          }};
}

TIniControlClass SpinEditRow() {
  return {&TSpinEdit2::staticMetaObject, true, [](QWidget* C) { return QString::number(As<TSpinEdit2>(C)->Value()); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            if (O & ioNoEvent)
              As<TSpinEdit2>(C)->SetValue2(Integer(V));
            else
              As<TSpinEdit2>(C)->SetValue(Integer(V));
          }};
}

TIniControlClass FloatSpinEditRow() {
  return {&TFloatSpinEdit::staticMetaObject, true,
          [](QWidget* C) { return FloatToStr(As<TFloatSpinEdit>(C)->Value()); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            // Written with the separator of the locale of the day: any
            // separator reads back.
            double Value = 0.0;
            // Value is reset so that unreadable text always gives 0, whatever the failed parse
            // left in it.
            if (!TryStrToFloatAnyPoint(V, Value)) Value = 0.0;
            if (O & ioNoEvent)
              As<TFloatSpinEdit>(C)->SetValue2(Value);
            else
              As<TFloatSpinEdit>(C)->SetValue(Value);
          }};
}

TIniControlClass LineEditRow() {
  return {&QLineEdit::staticMetaObject, true, [](QWidget* C) { return Quoted(As<QLineEdit>(C)->text()); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            Restoring(C, O & ioNoEvent, [&] { As<QLineEdit>(C)->setText(V); });
          }};
}

TIniControlClass PlainTextEditRow() {
  return {&QPlainTextEdit::staticMetaObject, false,
          [](QWidget* C) { return Quoted(As<QPlainTextEdit>(C)->toPlainText()); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            Restoring(C, O & ioNoEvent, [&] { As<QPlainTextEdit>(C)->setPlainText(V); });
          }};
}

TIniControlClass TextEditRow() {
  return {&QTextEdit::staticMetaObject, false, [](QWidget* C) { return Quoted(As<QTextEdit>(C)->toPlainText()); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            Restoring(C, O & ioNoEvent, [&] { As<QTextEdit>(C)->setPlainText(V); });
          }};
}

TIniControlClass SpecialEditRow() {
  return {&TSpecialEdit::staticMetaObject, true,
          [](QWidget* C) {
            TSpecialEdit* E = As<TSpecialEdit>(C);
            // An edit with a drop-down menu stores its item index; any other edit stores its text.
            return E->DropDownMenu() ? QString::number(E->ItemIndex()) : E->Text();
          },
          [](QWidget* C, const QString& V, TIniOptions O) {
            TSpecialEdit* E = As<TSpecialEdit>(C);
            WithoutEvent(E->OnChange, O & ioNoEvent, [&] {
              if (E->DropDownMenu()) {
                const int Index = Integer(V);
                // An index that names no item is ignored, except -1 (none).
                if (Index == -1 || E->IndexToItem(Index)) E->SetItemIndex(Index);
                return;
              }
              const int Tag = ControlTag(E);
              // A tagged edit keeps its current text when the stored path is not an existing file
              // or folder.
              if (Tag == TagExistingFile && !QFileInfo(V).isFile()) return;
              if (Tag == TagExistingFolder && !QFileInfo(V).isDir()) return;
              E->SetText(V);
            });
          }};
}

TIniControlClass CheckRow(const QMetaObject* Box) {
  return {Box, true, [](QWidget* C) { return Switch(As<QAbstractButton>(C)->isChecked()); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            if (V.isEmpty()) return; // never written so: the control stays as it is
            Restoring(C, O & ioNoEvent, [&] { As<QAbstractButton>(C)->setChecked(V.front() != u'0'); });
          }};
}

TIniControlClass RadioGroupRow() {
  return {&TRadioGroup::staticMetaObject, true,
          [](QWidget* C) { return QString::number(As<TRadioGroup>(C)->ItemIndex()); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            TRadioGroup* G = As<TRadioGroup>(C);
            const int Index = Integer(V);
            // An out-of-range index, such as 5 in a group of 3, leaves the choice as it is; -1
            // passes.
            if (!InRange(Index, G->Count())) return;
            WithoutEvent(G->OnClick, O & ioNoEvent, [&] { G->SetItemIndex(Index); });
          }};
}

// The web form "#RRGGBB"; an unreadable text gives black.
TIniControlClass ColorEditRow() {
  return {&TColorEdit::staticMetaObject, true, [](QWidget* C) { return ColorToText(As<TColorEdit>(C)->Color(), true); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            TColorEdit* E = As<TColorEdit>(C);
            WithoutEvent(E->OnChange, O & ioNoEvent, [&] { E->SetColor(TextToColor(V, clBlack, true)); });
          }};
}

TIniControlClass DirectionEditRow() {
  return {&TDirectionEdit::staticMetaObject, true,
          [](QWidget* C) { return QString::number(As<TDirectionEdit>(C)->Direction()); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            TDirectionEdit* E = As<TDirectionEdit>(C);
            WithoutEvent(E->OnChange, O & ioNoEvent, [&] { E->SetDirection(Integer(V)); });
          }};
}

TIniControlClass ComboBoxRow() {
  return {&QComboBox::staticMetaObject, true,
          [](QWidget* C) {
            QComboBox* B = As<QComboBox>(C);
            // Editable boxes and boxes tagged TagComboByText store their text; the others store
            // their index.
            if (B->isEditable() || ControlTag(B) == TagComboByText) return B->currentText();
            return QString::number(B->currentIndex());
          },
          [](QWidget* C, const QString& V, TIniOptions O) {
            QComboBox* B = As<QComboBox>(C);
            Restoring(C, O & ioNoEvent, [&] {
              if (B->isEditable()) {
                B->setEditText(V);
              } else if (ControlTag(B) == TagComboByText) {
                // When there is no exact, case-sensitive match, findText gives -1, so the
                // selection is cleared rather than kept.
                B->setCurrentIndex(B->findText(V, Qt::MatchExactly | Qt::MatchCaseSensitive));
              } else if (const int Index = Integer(V); InRange(Index, B->count())) {
                B->setCurrentIndex(Index);
              }
            });
          }};
}

TIniControlClass TabWidgetRow() {
  return {&QTabWidget::staticMetaObject, false,
          [](QWidget* C) { return QString::number(As<QTabWidget>(C)->currentIndex()); },
          [](QWidget* C, const QString& V, TIniOptions O) {
            QTabWidget* T = As<QTabWidget>(C);
            const int Index = Integer(V);
            // Unlike the combo box, -1 is refused here, so a stored value never leaves the tabs
            // with no current page.
            if (Index < 0 || Index >= T->count()) return;
            Restoring(C, O & ioNoEvent, [&] { T->setCurrentIndex(Index); });
          }};
}

TIniControlClass ToolButtonRow() {
  return {&QToolButton::staticMetaObject, false,
          [](QWidget* C) {
            QToolButton* B = As<QToolButton>(C);
            // A button that is not checkable stores its pressed-down state instead.
            return Switch(B->isCheckable() ? B->isChecked() : B->isDown());
          },
          [](QWidget* C, const QString& V, TIniOptions O) {
            if (V.isEmpty()) return;
            QToolButton* B = As<QToolButton>(C);
            Restoring(C, O & ioNoEvent, [&] {
              if (B->isCheckable())
                B->setChecked(V.front() != u'0');
              else
                B->setDown(V.front() != u'0');
            });
          }};
}

// The built-in rows, in the order they are matched.
std::vector<TIniControlClass> BuiltInRows() {
  // The first match wins in FindIniControlClass, so a class listed here shadows any of its
  // subclasses listed later.
  return {SliderRow(),
          SpinEditRow(),
          FloatSpinEditRow(),
          LineEditRow(),
          PlainTextEditRow(),
          TextEditRow(),
          SpecialEditRow(),
          CheckRow(&QCheckBox::staticMetaObject),
          CheckRow(&QRadioButton::staticMetaObject),
          RadioGroupRow(),
          ColorEditRow(),
          DirectionEditRow(),
          ComboBoxRow(),
          TabWidgetRow(),
          ToolButtonRow()};
}

const std::vector<TIniControlClass>& Rows() {
  // The table is built once on first use and never changes afterwards, so the row pointers
  // FindIniControlClass returns stay valid for the program's life.
  static const std::vector<TIniControlClass> Table = BuiltInRows();
  return Table;
}

} // namespace

const TIniControlClass* FindIniControlClass(const QWidget* Control) {
  for (const TIniControlClass& Row : Rows())
    if (Control->metaObject()->inherits(Row.Class)) return &Row;
  return nullptr;
}
