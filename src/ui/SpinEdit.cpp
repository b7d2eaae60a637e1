/*
 * Number fields built on a line edit, with an optional up-down arrow pair and an optional drop
 * button for a menu of preset values. TCustomSpinEdit filters typed keys through the virtual
 * TypedText and AcceptsChar, and places its buttons inside the frame. It turns arrows, Up/Down
 * keys and wheel notches into StepUp and StepDown, and rewrites the text through ValueText on
 * leaving. An exception thrown by OnChange while setText or event runs is held and rethrown once
 * the base call returns. TSpinEdit2 and TFloatSpinEdit provide integer and floating-point ranges;
 * an equal minimum and maximum mean no range.
 */
#include "ui/SpinEdit.h"

#include "platform/Beep.h"
#include "platform/NumberFormat.h"
#include "ui/CompUtils.h"
#include "ui/ControlTag.h"
#include "ui/UtilsDPI.h"
#include "ui/VisualStyles.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOptionFrame>

#include <cfloat>
#include <climits>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr auto CloseUpGuard = std::chrono::milliseconds(300);
// One notch of a standard wheel is 120 units of angleDelta.
constexpr int WheelNotch = 120;

bool IsDigit(QChar C) { return C >= u'0' && C <= u'9'; }

// The control codes the base filter lets through: copy, backspace, paste,
// cut.
bool IsEditCode(QChar C) { return C == QChar(3) || C == QChar(8) || C == QChar(22) || C == QChar(24); }

} // namespace

// ---- TSpinUpDown ----------------------------------------------------------------------------

TSpinUpDown::TSpinUpDown(QWidget* Parent) : TCustomUpDown(Parent) {
  SetMin(-32768);
  SetMax(32767);
  SetPosition(0);
}

void TSpinUpDown::Clicked(TUDBtnType Button) {
  // The up-down only reports which arrow was clicked; the edit does the stepping itself.
  if (OnArrowClick) OnArrowClick(Button);
}

// ---- TCustomSpinEdit ------------------------------------------------------------------------

TCustomSpinEdit::TCustomSpinEdit(QWidget* Parent) : QLineEdit(Parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    // Once a failure is held, further changes in the same held call are not reported. Outside a
    // held call, an exception from OnChange goes straight out.
    if (!OnChange || FHeldFailure) return;
    if (!FHolding) {
      OnChange(this);
      return;
    }
    try {
      OnChange(this);
    } catch (...) {
      // The exception is stored instead of passing through the base's signal code; HoldingChange
      // rethrows it.
      FHeldFailure = std::current_exception();
    }
  });
  setText(QStringLiteral("0"));
  UpdateHeight();
  resize(65, FontEditHeight(font(), hasFrame()));
  SetShowUpDown(true);
}

int TCustomSpinEdit::Tag() const { return ControlTag(this); }

void TCustomSpinEdit::SetTag(int Value) { SetControlTag(this, Value); }

bool TCustomSpinEdit::ShowUpDown() const { return FUpDown && !FUpDown->isHidden(); }

void TCustomSpinEdit::SetShowUpDown(bool Value) {
  // Compares against whether the up-down exists, not whether it is visible.
  if (Value == (FUpDown != nullptr)) return;
  if (Value) {
    FUpDown = new TSpinUpDown(this);
    FUpDown->setCursor(Qt::ArrowCursor);
    FUpDown->OnArrowClick = [this](TUDBtnType Button) { ArrowClick(Button); };
    FUpDown->setEnabled(isEnabled());
    FUpDown->show();
  } else {
    delete FUpDown;
    FUpDown = nullptr;
  }
  LayoutButtons();
}

bool TCustomSpinEdit::ShowDropButton() const { return FDropButton && !FDropButton->isHidden(); }

void TCustomSpinEdit::SetShowDropButton(bool Value) {
  if (Value == (FDropButton != nullptr)) return;
  if (Value) {
    FDropButton = new TPrevNextButton(this);
    FDropButton->setCursor(Qt::ArrowCursor);
    FDropButton->SetStyle(TPNStyle::stDown);
    FDropButton->OnClick = [this](QObject*) { DropButtonClick(); };
    FDropButton->setEnabled(isEnabled());
    FDropButton->show();
  } else {
    delete FDropButton;
    FDropButton = nullptr;
  }
  LayoutButtons();
}

void TCustomSpinEdit::UpdateHeight() {
  const int Height = FontEditHeight(font(), hasFrame());
  setMinimumHeight(Height);
  if (height() < Height) resize(width(), Height);
}

QSize TCustomSpinEdit::sizeHint() const { return {65, FontEditHeight(font(), hasFrame())}; }

QSize TCustomSpinEdit::minimumSizeHint() const { return {0, FontEditHeight(font(), hasFrame())}; }

void TCustomSpinEdit::LayoutButtons() {
  int Frame = 0;
  if (hasFrame()) {
    QStyleOptionFrame Option;
    initStyleOption(&Option);
    Frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, this);
  }
  const QRect Client = rect().adjusted(Frame, Frame, -Frame, -Frame);
  const int H = Client.height();
  int Right = Client.left() + Client.width(); // exclusive
  int Used = 0;
  if (FDropButton) {
    // Drop button: three quarters of the height plus 2, made odd, then a 1 px gap. At H 20 that is
    // 17 px; the up-down then takes 15 px, and Used is 34.
    int W = MulDiv(H, 3, 4) + 2;
    if (W % 2 == 0) ++W;
    FDropButton->setGeometry(Right - W, Client.top(), W, H);
    Right -= W + 1;
    Used += W + 1;
  }
  if (FUpDown) {
    int W = MulDiv(H, 3, 4);
    if (W % 2 == 0) ++W;
    QRect R(Right - W, Client.top(), W, H);
    // Under the system style the up-down reaches 1 px past the frame on each side.
    if (IsSystemStyle()) R.adjust(-1, -1, 1, 1);
    FUpDown->setGeometry(R);
    Used += W + 1;
  }
  // The right text margin keeps the typed text from running under the buttons.
  setTextMargins(0, 0, Used, 0);
}

void TCustomSpinEdit::resizeEvent(QResizeEvent* Event) {
  QLineEdit::resizeEvent(Event);
  if (height() < FontEditHeight(font(), hasFrame())) {
    UpdateHeight(); // the new size arrives again
    return;
  }
  LayoutButtons();
}

void TCustomSpinEdit::changeEvent(QEvent* Event) {
  QLineEdit::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) {
    if (FUpDown) FUpDown->setEnabled(isEnabled());
    if (FDropButton) FDropButton->setEnabled(isEnabled());
  } else if (Event->type() == QEvent::FontChange) {
    UpdateHeight();
    LayoutButtons();
  }
}

template <class TDo> void TCustomSpinEdit::HoldingChange(TDo&& Do) {
  // Restoring the saved state lets nested calls work: an inner call does not rethrow a failure
  // that belongs to the outer one.
  const bool Was = std::exchange(FHolding, true);
  try {
    Do();
  } catch (...) {
    // A failure of our own frames is the one reported.
    FHolding = Was;
    // When Do itself throws, any held OnChange failure is dropped and Do's exception goes out.
    FHeldFailure = nullptr;
    throw;
  }
  FHolding = Was;
  // The held failure is cleared while it is rethrown, so the next call starts clean.
  if (FHeldFailure) std::rethrow_exception(std::exchange(FHeldFailure, nullptr));
}

void TCustomSpinEdit::setText(const QString& Text) {
  HoldingChange([&] { QLineEdit::setText(Text); });
}

bool TCustomSpinEdit::event(QEvent* Event) {
  // What a person types, pastes or drops changes the text inside the
  // base's handling.
  bool Handled = false;
  HoldingChange([&] { Handled = QLineEdit::event(Event); });
  return Handled;
}

void TCustomSpinEdit::SetTextSilently(const QString& Text) {
  // Blocking signals stops textChanged, so OnChange does not fire.
  const QSignalBlocker Blocker(this);
  setText(Text);
}

// The caret or selection start, where a typed sign would go.
int TCustomSpinEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

// The base accepts nothing beyond digits and edit codes, and its steps do nothing.
bool TCustomSpinEdit::AcceptsChar(QChar) { return false; }
void TCustomSpinEdit::StepUp() {}
void TCustomSpinEdit::StepDown() {}
QString TCustomSpinEdit::TypedText(QChar Key) const { return Key; }
QString TCustomSpinEdit::ValueText() const { return text(); }

void TCustomSpinEdit::ArrowClick(TUDBtnType Button) {
  if (isReadOnly()) {
    Beep();
    return;
  }
  setFocus(Qt::MouseFocusReason);
  if (Button == TUDBtnType::btNext)
    StepUp();
  else
    StepDown();
}

void TCustomSpinEdit::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
  const bool Plain = !(Mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if ((Key == Qt::Key_Up || Key == Qt::Key_Down) && Plain) {
    // Up and Down step only when the field is editable and the arrows are visible; the key still
    // goes to the base either way.
    if (!isReadOnly() && ShowUpDown()) {
      if (Key == Qt::Key_Up)
        StepUp();
      else
        StepDown();
    }
    QLineEdit::keyPressEvent(Event); // the edit's own handling follows
    return;
  }
  // The character the key types, as the platform reports it: Ctrl with a
  // letter types that letter's control code.
  QString Typed = Event->text();
  if ((Mods & Qt::ControlModifier) && !(Mods & Qt::AltModifier) && Key >= Qt::Key_A && Key <= Qt::Key_Z)
    Typed = QChar(Key - Qt::Key_A + 1);
  // Keys that type nothing, Alt combinations and DEL go to the base unchecked.
  const bool NoCharacter = Typed.isEmpty() || (Mods & Qt::AltModifier) || Key == Qt::Key_Return ||
                           Key == Qt::Key_Enter || Key == Qt::Key_Escape || Key == Qt::Key_Tab ||
                           Key == Qt::Key_Backtab || Key == Qt::Key_Delete || Typed.front() == QChar(0x7F);
  if (NoCharacter) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  QString Text;
  for (QChar C : Typed) {
    const QString T = TypedText(C);
    const QChar First = T.isEmpty() ? QChar() : T.front();
    // Each character is translated first, and the first character of its translation is checked.
    // One rejected character swallows the whole key with a beep.
    if (!(IsEditCode(First) || IsDigit(First) || AcceptsChar(First))) {
      Event->accept();
      Beep();
      return;
    }
    Text += T;
  }
  // An untranslated key goes through as it is. A translated printable text, such as '.' becoming
  // ',', is sent as a new event; a control code keeps the key's own action.
  if (Text == Event->text()) {
    QLineEdit::keyPressEvent(Event);
  } else if (Text.front().unicode() >= 32) {
    QKeyEvent Translated(Event->type(), Key, Event->modifiers(), Text, Event->isAutoRepeat(),
                         static_cast<quint16>(Event->count()));
    QLineEdit::keyPressEvent(&Translated);
    Event->setAccepted(Translated.isAccepted());
  } else {
    QLineEdit::keyPressEvent(Event); // a control code: the key's own editing action
  }
}

void TCustomSpinEdit::focusInEvent(QFocusEvent* Event) {
  QLineEdit::focusInEvent(Event);
  const bool Clicked = Event->reason() == Qt::MouseFocusReason;
  // Tabbing in selects everything; a mouse click leaves the caret where the person clicked.
  if (AutoSelect && !Clicked) selectAll();
}

void TCustomSpinEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  // Leaving the field, not opening a menu over it or switching programs.
  if (Event->reason() == Qt::PopupFocusReason || Event->reason() == Qt::ActiveWindowFocusReason) return;
  // Short of memory the text stays as typed: the value it reads is the
  // same (clamped as it is read), and what the person clicks goes on.
  try {
    const QString Normal = ValueText();
    // An empty field stays empty; other text is rewritten as its value reads. In a TSpinEdit2 with
    // range 0..10, "15" becomes "10" and "007" becomes "7", and OnChange fires.
    if (!text().isEmpty() && text() != Normal) setText(Normal);
  } catch (const std::bad_alloc&) {
  }
}

void TCustomSpinEdit::wheelEvent(QWheelEvent* Event) {
  // An unfocused field lets the wheel pass to the base.
  if (!hasFocus()) {
    QLineEdit::wheelEvent(Event);
    return;
  }
  // Partial deltas add up: three events of 40 units make one StepUp, and a reverse turn eats into
  // the sum first.
  FWheelDelta += Event->angleDelta().y();
  while (FWheelDelta >= WheelNotch) {
    FWheelDelta -= WheelNotch;
    StepUp();
  }
  while (FWheelDelta <= -WheelNotch) {
    FWheelDelta += WheelNotch;
    StepDown();
  }
  Event->accept(); // one turn, one action: the form behind does not scroll too
}

void TCustomSpinEdit::DropButtonClick() {
  if (isReadOnly()) {
    Beep();
    return;
  }
  DropDown();
}

void TCustomSpinEdit::DropDown() {
  if (!FDropDownMenu) return;
  if (FDateCloseUp && MonoNow() - *FDateCloseUp < CloseUpGuard) return;
  QPointer<TCustomSpinEdit> Self(this);
  QPointer<QMenu> Menu(FDropDownMenu);
  SetPopupComponent(Menu, this);
  const QMetaObject::Connection Binding = connect(Menu, &QMenu::triggered, this, [this, Menu](QAction* Item) {
    if (Menu && Menu->actions().contains(Item)) ItemClick(Item);
  });
  QPoint At = mapToGlobal(QPoint(0, height()));
  // Under the system style the menu opens 1 px higher.
  if (IsSystemStyle()) At.ry() -= 1;
  Menu->exec(At);
  if (!Self) return;
  disconnect(Binding);
  FDateCloseUp = MonoNow();
}

QString TCustomSpinEdit::ItemText(const QString& Caption) {
  const QString Separator = DecimalSeparator();
  QString Out;
  for (QChar C : Caption) {
    // Only the caption before the first space counts. '.' becomes the interface's separator;
    // digits, signs and the separator are kept, and everything else, '&' included, is dropped.
    // With separator ',', "1.5 mm" gives "1,5".
    if (C == u' ') break;
    if (C == u'.')
      Out += Separator;
    else if (IsDigit(C) || C == u'+' || C == u'-' || (Separator.size() == 1 && C == Separator.front()))
      Out += C;
  }
  return Out;
}

void TCustomSpinEdit::ItemClick(QAction* Item) {
  const QString Text = ItemText(Item->text());
  // OnSelectItem also fires when the text is already the same, with Changed false.
  const bool Changed = Text != text();
  if (Changed) setText(Text);
  if (OnSelectItem) OnSelectItem(this, Changed);
}

// ---- TSpinEdit2 -----------------------------------------------------------------------------

TSpinEdit2::TSpinEdit2(QWidget* Parent) : TCustomSpinEdit(Parent) {}

int TSpinEdit2::CheckValue(int Value) const {
  // An equal minimum and maximum mean no range.
  if (FMinValue == FMaxValue) return Value;
  return Value < FMinValue ? FMinValue : Value > FMaxValue ? FMaxValue : Value;
}

int TSpinEdit2::Value() const {
  int V = 0;
  // Text that does not parse reads as FMinValue.
  return CheckValue(TryStrToInt(text(), V) ? V : FMinValue);
}

void TSpinEdit2::SetValue(int Value) { setText(QString::number(CheckValue(Value))); }

void TSpinEdit2::SetValue2(int Value) { SetTextSilently(QString::number(CheckValue(Value))); }

QString TSpinEdit2::ValueText() const { return QString::number(Value()); }

// An empty field takes its Tag as the value.
void TSpinEdit2::NormaliseSilently() { SetValue2(text().isEmpty() ? Tag() : Value()); }

void TSpinEdit2::ValidateSpinEdit() { SetValue(text().isEmpty() ? Tag() : Value()); }

bool TSpinEdit2::AcceptsChar(QChar Key) {
  // A sign is accepted only at the start, and only when negative values are possible (no range, or
  // a negative minimum).
  return (Key == u'+' || Key == u'-') && SelStart() == 0 && (FMinValue == FMaxValue || FMinValue < 0);
}

void TSpinEdit2::Step(int64_t Delta) {
  // Adding in 64 bits saturates instead of wrapping: INT_MAX − 1 plus 5 gives INT_MAX before
  // CheckValue clamps it to the range.
  const int64_t Next = std::clamp<int64_t>(int64_t(Value()) + Delta, INT_MIN, INT_MAX);
  SetValue(static_cast<int>(Next));
}

void TSpinEdit2::StepUp() { Step(FIncrement); }

void TSpinEdit2::StepDown() { Step(-int64_t(FIncrement)); }

TSpinEdit2* NewSpinEdit2(QWidget* Parent, const char* Name, int Min, int Max, int Value, int MaxLength) {
  auto* E = Named(new TSpinEdit2(Parent), Name);
  E->SetMinValue(Min);
  E->SetMaxValue(Max);
  // A MaxLength of 0 or less keeps the edit's default length.
  if (MaxLength > 0) E->setMaxLength(MaxLength);
  // Set silently, so creating the field fires no OnChange.
  E->SetValue2(Value);
  return E;
}

// "255" with Negative gives 4, leaving room for the '-'.
int SpinMaxLength(const QString& MaxText, bool Negative) { return int(MaxText.size()) + (Negative ? 1 : 0); }

// ---- TFloatSpinEdit -------------------------------------------------------------------------

TFloatSpinEdit::TFloatSpinEdit(QWidget* Parent) : TCustomSpinEdit(Parent) { setText(FormatFloat(FFormat, 0.0)); }

void TFloatSpinEdit::SetFormat(const QString& Value) {
  if (Value == FFormat) return;
  // An empty format means "0.00". The current value is rewritten in the new format without firing
  // OnChange.
  FFormat = Value.isEmpty() ? QStringLiteral("0.00") : Value;
  SetValue2(this->Value());
}

double TFloatSpinEdit::CheckValue(double Value) const {
  // NaN reads as the minimum. With no range, infinities are clamped to ±DBL_MAX.
  if (std::isnan(Value)) return FMinValue;
  if (FMinValue == FMaxValue) return std::clamp(Value, -DBL_MAX, DBL_MAX);
  return Value < FMinValue ? FMinValue : Value > FMaxValue ? FMaxValue : Value;
}

double TFloatSpinEdit::Value() const {
  double V = 0;
  // Text that does not parse reads as FMinValue.
  return TryStrToFloatAnyPoint(text(), V) ? CheckValue(V) : FMinValue;
}

void TFloatSpinEdit::SetValue(double Value) { setText(FormatFloat(FFormat, CheckValue(Value))); }

void TFloatSpinEdit::SetValue2(double Value) { SetTextSilently(FormatFloat(FFormat, CheckValue(Value))); }

QString TFloatSpinEdit::ValueText() const { return FormatFloat(FFormat, Value()); }

void TFloatSpinEdit::NormaliseSilently() { SetValue2(text().isEmpty() ? double(Tag()) : Value()); }

void TFloatSpinEdit::ValidateSpinEdit() { SetValue(text().isEmpty() ? double(Tag()) : Value()); }

// Either point key writes the interface's decimal separator.
QString TFloatSpinEdit::TypedText(QChar Key) const {
  return Key == u'.' || Key == u',' ? DecimalSeparator() : QString(Key);
}

bool TFloatSpinEdit::AcceptsChar(QChar Key) {
  if (Key == u'+' || Key == u'-') return SelStart() == 0 && (FMinValue == FMaxValue || FMinValue < 0.0);
  const QString Separator = DecimalSeparator();
  const bool Point = QString(Key) == Separator || Key == u'.' || Key == u',';
  // A decimal point is accepted only when the format has one and the text has no '.', ',' or
  // separator yet.
  return Point && FFormat.contains(u'.') && !text().contains(Separator) && !text().contains(u'.') &&
         !text().contains(u',');
}

// The value is read clamped, the increment added, and SetValue clamps the sum again and fires
// OnChange.
void TFloatSpinEdit::StepUp() { SetValue(Value() + FIncrement); }

void TFloatSpinEdit::StepDown() { SetValue(Value() - FIncrement); }
