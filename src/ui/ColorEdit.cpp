/*
 * Builds a colour field from a swatch picker and a drop-down arrow, and relays the picker's change
 * events as the field's own OnChanging and OnChange, with the field as sender. The program-wide
 * settings written by the Set functions are read only in the constructor, so they reach fields
 * created afterwards. The arrow, the Right and Down keys and swatch clicks all lead to DropDown or
 * the colour dialog, and each of these checks the read-only flag. resizeEvent keeps an odd-width
 * arrow at the right and gives the swatch the rest. UpdateButtonEnabled disables the arrow while
 * the field is disabled or read-only.
 */
#include "ui/ColorEdit.h"

#include "platform/EventPump.h"
#include "raster/FoncUtils.h"
#include "ui/CompUtils.h"
#include "ui/DrawUtils.h"
#include "ui/MyUpDown.h"
#include "ui/UtilsDPI.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

QString CustomTextAll, DefaultTextAll;
// A QPointer reads as null once the dialog is deleted, so fields created after that drop the
// palette instead.
QPointer<QColorDialog> DefaultDialog;
bool ShowHintAll = false;

} // namespace

void SetColorEditCustomText(const QString& Text) { CustomTextAll = Text; }
void SetColorEditDefaultText(const QString& Text) { DefaultTextAll = Text; }
void SetColorEditDefaultDialog(QColorDialog* Dialog) { DefaultDialog = Dialog; }
void SetColorEditShowHint(bool Value) { ShowHintAll = Value; }

// FColorDialog takes the program-wide dialog only here, so a later SetColorEditDefaultDialog does
// not reach this field.
TColorEdit::TColorEdit(QWidget* Parent)
    : TThemedCustomControl(Parent), FColorDialog(DefaultDialog), FColorPicker(new TColorPicker(this)),
      FDropDownBtn(new TPrevNextButton(this)) {
  setFocusPolicy(Qt::StrongFocus);
  FDropDownBtn->SetStyle(TPNStyle::stDown);
  FColorPicker->SetTransparent(true);
  FColorPicker->SetIndicatorBorder(TIndicatorBorder::ibNone);
  FColorPicker->SetClickDropDown(false);
  FColorPicker->SetParentOwner(true);
  FColorPicker->ShowHint = ShowHintAll;
  FColorPicker->SetDefaultText(DefaultTextAll);
  FColorPicker->SetCustomText(CustomTextAll);
  // The tooltip is the colour's text and is refreshed in the OnChange relay below.
  FColorPicker->setToolTip(ColorToText(Color(), true));
  // The handler may rewrite Value through the reference; the picker treats clNone, or the colour
  // it already has, as a refusal.
  FColorPicker->OnChangingColor = [this](QObject*, TColor& Value) {
    if (OnChanging) OnChanging(this, Value);
  };
  // The tooltip is updated before OnChange runs, so the handler already sees the new text.
  FColorPicker->OnChange = [this](QObject*) {
    FColorPicker->setToolTip(ColorToText(Color(), true));
    if (OnChange) OnChange(this);
  };
  FColorPicker->OnClick = [this](QObject*) { SwatchClick(); };
  FDropDownBtn->OnClick = [this](QObject*) {
    // The arrow takes the focus for the field before the palette drops, as a swatch click does.
    setFocus(Qt::MouseFocusReason);
    DropDown();
  };
  const int Height = ControlEditHeight(this);
  setMinimumHeight(Height);
  resize(80, Height);
}

QSize TColorEdit::sizeHint() const { return {80, ControlEditHeight(this)}; }

void TColorEdit::SetColor(TColor Value) {
  // An equal colour is not passed on, so it fires no OnChanging or OnChange.
  if (Value != Color()) FColorPicker->SetSelectionColor(Value);
}

void TColorEdit::SetCustomText(const QString& Value) {
  // A non-empty program-wide text wins, and the field's own text is dropped while one is set.
  if (CustomTextAll.isEmpty()) FColorPicker->SetCustomText(Value);
}

void TColorEdit::SetDefaultText(const QString& Value) {
  if (DefaultTextAll.isEmpty()) FColorPicker->SetDefaultText(Value);
}

void TColorEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  UpdateButtonEnabled();
}

void TColorEdit::UpdateButtonEnabled() { FDropDownBtn->setEnabled(isEnabled() && !FReadOnly); }

void TColorEdit::DropDown() {
  // ColorDropTooSoon keeps the click that has just closed a palette (within 300 ms) from opening
  // it again at once.
  if (FReadOnly || !isEnabled() || ColorDropTooSoon()) return;
  FColorPicker->SetDroppedDown(true);
}

void TColorEdit::SwatchClick() {
  setFocus(Qt::MouseFocusReason);
  if (FReadOnly) return;
  if (!FColorDialog) {
    DropDown();
    return;
  }
  // exec runs a nested event loop, and the field may be destroyed during it; Self then reads as
  // null and no member is touched.
  QPointer<TColorEdit> Self(this);
  FColorDialog->setCurrentColor(ToQColor(Color()));
  if (FColorDialog->exec() != QDialog::Accepted || !Self) return;
  PumpEvents();
  // Both pointers are checked again because the field or the dialog may have been destroyed since
  // exec returned.
  if (Self && FColorDialog) SetColor(FromQColor(FColorDialog->selectedColor()));
}

void TColorEdit::resizeEvent(QResizeEvent* Event) {
  TThemedCustomControl::resizeEvent(Event);
  const int Height = ControlEditHeight(this);
  // A field shorter than an edit box grows back; that resize raises another resizeEvent, and that
  // call does the layout.
  if (height() < Height) {
    resize(width(), Height);
    return;
  }
  const TRect R = ClientRect();
  // The arrow is three quarters of the client height plus 2, made odd: a height of 24 gives 18 + 2
  // = 20, which becomes 21.
  int ButtonWidth = MulDiv(R.Height(), 3, 4) + 2;
  if (ButtonWidth % 2 == 0) ++ButtonWidth;
  FDropDownBtn->setGeometry(R.Right - ButtonWidth, R.Top, ButtonWidth, R.Height());
  // The swatch gets what the arrow leaves, never a negative width.
  FColorPicker->setGeometry(R.Left, R.Top, std::max(0, R.Width() - ButtonWidth), R.Height());
}

void TColorEdit::keyPressEvent(QKeyEvent* Event) {
  // Only Right or Down with no modifier other than the keypad flag drops the palette; other keys
  // go to the base class.
  if ((Event->key() == Qt::Key_Right || Event->key() == Qt::Key_Down) && !(Event->modifiers() & ~Qt::KeypadModifier)) {
    DropDown();
    return;
  }
  TThemedCustomControl::keyPressEvent(Event);
}

void TColorEdit::changeEvent(QEvent* Event) {
  TThemedCustomControl::changeEvent(Event);
  // When the field is enabled or disabled, the arrow's state is worked out again together with the
  // read-only flag.
  if (Event->type() == QEvent::EnabledChange) UpdateButtonEnabled();
}
