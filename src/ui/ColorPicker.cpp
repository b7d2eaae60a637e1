/*
 * Holds the colour state the colour controls share (palette colours, default colour, time of the
 * last drop) and implements the swatch control that owns a palette popup. Selection changes go
 * through SetSelectionColor, which lets OnChangingColor refuse or replace the colour and keeps an
 * open palette in step. SetDroppedDown shows or hides the popup, lets OnDropChanging refuse, and
 * stamps LastDrop, which ColorDropTooSoon reads. Painting fills an optional background, insets by
 * the margin, draws an optional 3D or flat border and then the colour, or a checker while
 * disabled. A left press may drop the palette, and a release inside after a press fires OnClick,
 * as the caption's accelerator does.
 */
#include "ui/ColorPicker.h"

#include "platform/Clock.h"
#include "ui/ColorPopup.h"
#include "ui/ControlColor.h"
#include "ui/DrawUtils.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

TColor DefaultColor = clNone;
// Empty until a palette first opens or closes, and ColorDropTooSoon reports false until then.
std::optional<TMonoTime> LastDrop;
constexpr auto ReopenGuard = std::chrono::milliseconds(300);

} // namespace

void SetColorPopupColors(TColor Back, TColor Outline, TColor Frame) {
  ColorPopupBackColor = Back;
  ColorPopupOutlineColor = Outline;
  ColorPopupFrameColor = Frame;
}

TColor ColorPickerDefaultColor() { return DefaultColor; }

void SetColorPickerDefaultColor(TColor Color) { DefaultColor = Color; }


bool ColorDropTooSoon() {
  if (!LastDrop) return false;
  const TMonoTime Since = MonoNow() - *LastDrop;
  // A negative interval, with the clock behind the stamp, does not count as too soon. 120 ms after
  // a drop gives true; 300 ms gives false.
  return Since >= TMonoTime{0} && Since < ReopenGuard;
}

TColorPicker::TColorPicker(QWidget* Parent) : QWidget(Parent) {
  FColorPopup = new TColorPopup(this);
  resize(40, 20);
}

void TColorPicker::SetSelectionColor(TColor Value) {
  if (Value == FSelectionColor) return;
  if (OnChangingColor) {
    OnChangingColor(this, Value);
    // The handler may replace Value. clNone, or a value equal to the current colour, refuses the
    // change; any other value is stored in place of the one offered.
    if (Value == clNone || Value == FSelectionColor) return; // refused
  }
  FSelectionColor = Value;
  update();
  // An open palette moves its selected cell to the new colour.
  if (FDroppedDown) FColorPopup->SetSelectedColor(Value);
  if (OnChange) OnChange(this);
}

void TColorPicker::SetDroppedDown(bool Value) {
  // An unchanged state returns early, so OnDropChanging and OnDropChanged fire only on a real
  // change.
  if (Value == FDroppedDown) return;
  bool Allowed = true;
  if (OnDropChanging) OnDropChanging(this, Allowed);
  if (!Allowed) return;
  FDroppedDown = Value;
  if (Value) {
    FColorPopup->SetSelectedColor(FSelectionColor);
    FColorPopup->ShowPopupAligned();
  } else {
    FColorPopup->hide();
  }
  if (OnDropChanged) OnDropChanged(this);
  update();
  // The stamp is set on every open and close, including closes from the popup's CloseUp and
  // hideEvent, so the arrow's guard covers both.
  LastDrop = MonoNow();
}

QString TColorPicker::CustomText() const { return FColorPopup->CustomText(); }

void TColorPicker::SetCustomText(const QString& Value) { FColorPopup->SetCustomText(Value); }

QString TColorPicker::DefaultText() const { return FColorPopup->DefaultText(); }

void TColorPicker::SetDefaultText(const QString& Value) { FColorPopup->SetDefaultText(Value); }

bool TColorPicker::ShowSystemColors() const { return FColorPopup->ShowSysColors(); }

void TColorPicker::SetShowSystemColors(bool Value) { FColorPopup->SetShowSysColors(Value); }

int TColorPicker::PopupSpacing() const { return FColorPopup->Spacing(); }

void TColorPicker::SetPopupSpacing(int Value) {
  FColorPopup->SetSpacing(Value);
  update();
}

void TColorPicker::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  update();
}

TColor TColorPicker::Color() const { return ControlColor(this); }

void TColorPicker::SetColor(TColor Value) {
  // While ControlParentColor reports true, an equal colour is still written so the picker gets a
  // colour of its own.
  if (Value == Color() && !ControlParentColor(this)) return;
  SetControlColor(this, Value);
  update();
}

void TColorPicker::SetIndicatorBorder(TIndicatorBorder Value) {
  if (Value == FIndicatorBorder) return;
  FIndicatorBorder = Value;
  update();
}

void TColorPicker::SetMargin(int Value) {
  // Negative margins are clamped to 0 before the comparison, so -3 counts as equal to a margin of
  // 0.
  Value = std::max(Value, 0);
  if (Value == FMargin) return;
  FMargin = Value;
  update();
}

void TColorPicker::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  // The old accelerator is released before the new one is grabbed. 0 stands for no grabbed
  // shortcut, as when the caption has no mnemonic.
  if (FShortcut) releaseShortcut(FShortcut);
  const QKeySequence Key = QKeySequence::mnemonic(Value);
  FShortcut = Key.isEmpty() ? 0 : grabShortcut(Key);
  update();
}

bool TColorPicker::event(QEvent* Event) {
  // A matching shortcut is consumed even when it does not click, for example while the picker or
  // its parent is hidden.
  if (Event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(Event)->shortcutId() == FShortcut) {
    if (isEnabled() && isVisible() && (!parentWidget() || parentWidget()->isVisible()) && OnClick) OnClick(this);
    return true;
  }
  return QWidget::event(Event);
}

void TColorPicker::DoDefaultSelect() {
  // With no program-wide default colour, the selection stays as it is, but OnDefaultSelect still
  // fires.
  if (DefaultColor != clNone) SetSelectionColor(DefaultColor);
  if (OnDefaultSelect) OnDefaultSelect(this);
}

void TColorPicker::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  TRect R = Rect(0, 0, width(), height());
  if (!FTransparent) FillRectColor(Canvas, Color(), R);
  // If the margin uses up the rectangle, nothing but the background is drawn.
  R = Rect(R.Left + FMargin, R.Top + FMargin, R.Right - FMargin, R.Bottom - FMargin);
  if (R.IsEmpty()) return;
  if (FIndicatorBorder == TIndicatorBorder::ibSunken || FIndicatorBorder == TIndicatorBorder::ibRaised) {
    if (FIndicatorBorder == TIndicatorBorder::ibSunken)
      Frame3D(Canvas, R, clBtnShadow, clBtnHighlight, 1);
    else
      Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, 1);
    // The sunken or raised frame takes one pixel on each side, and the swatch is drawn inside it.
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    if (R.IsEmpty()) return;
  }
  if (isEnabled()) {
    FillRectColor(Canvas, FSelectionColor, R);
  } else {
    // The platform's checker of button shadow and the control's colour.
    FillRectColor(Canvas, Color(), R);
    const QColor Shadow = ToQColor(clBtnShadow);
    // Checker: on the first row the dots fall at Left, Left+2 and so on; on the next row at
    // Left+1, Left+3; and so on alternately.
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left + ((Y - R.Top) & 1); X < R.Right; X += 2) Canvas.fillRect(X, Y, 1, 1, Shadow);
  }
  // The flat frame is drawn over the swatch's outermost pixels rather than outside them.
  if (FIndicatorBorder == TIndicatorBorder::ibFlat) {
    Canvas.setBrush(ToQColor(clBtnShadow));
    FillFrameRect(Canvas, R, 1);
  }
}

void TColorPicker::mousePressEvent(QMouseEvent* Event) {
  QWidget::mousePressEvent(Event);
  if (Event->button() != Qt::LeftButton) return;
  FPressed = true;
  // The press drops the palette only with ClickDropDown set, while the picker is enabled and not
  // already dropped.
  if (isEnabled() && FClickDropDown && !FDroppedDown) SetDroppedDown(true);
}

void TColorPicker::mouseReleaseEvent(QMouseEvent* Event) {
  QWidget::mouseReleaseEvent(Event);
  // std::exchange clears FPressed. A release not preceded by a left press on this widget fires
  // nothing.
  if (Event->button() != Qt::LeftButton || !std::exchange(FPressed, false)) return;
  if (rect().contains(Event->position().toPoint()) && OnClick) OnClick(this);
}

void TColorPicker::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange || Event->type() == QEvent::FontChange) update();
  // The palette measures its button texts with the picker's font, so a font change lays the
  // palette out again.
  if (Event->type() == QEvent::FontChange) FColorPopup->AdjustWindow();
}
