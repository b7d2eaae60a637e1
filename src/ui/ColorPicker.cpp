#include "ui/ColorPicker.h"

#include "platform/Clock.h"
#include "ui/ColorPopup.h"
#include "ui/DrawUtils.h"

#include <QMouseEvent>
#include <QPainter>

#include <optional>
#include <utility>

namespace {

TColor DefaultColor = clNone;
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
    if (Value == clNone || Value == FSelectionColor) return; // refused
  }
  FSelectionColor = Value;
  update();
  if (FDroppedDown) FColorPopup->SetSelectedColor(Value);
  if (OnChange) OnChange(this);
}

void TColorPicker::SetDroppedDown(bool Value) {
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
  LastDrop = MonoNow();
}

QString TColorPicker::CustomText() const { return FColorPopup->CustomText(); }

void TColorPicker::SetCustomText(const QString& Value) { FColorPopup->SetCustomText(Value); }

QString TColorPicker::DefaultText() const { return FColorPopup->DefaultText(); }

void TColorPicker::SetDefaultText(const QString& Value) { FColorPopup->SetDefaultText(Value); }

void TColorPicker::DoDefaultSelect() {
  if (DefaultColor != clNone) SetSelectionColor(DefaultColor);
  if (OnDefaultSelect) OnDefaultSelect(this);
}

void TColorPicker::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  const TRect R = Rect(0, 0, width(), height());
  if (R.IsEmpty()) return;
  if (isEnabled()) {
    FillRectColor(Canvas, FSelectionColor, R);
    return;
  }
  // The platform's checker of button shadow and button face.
  FillRectColor(Canvas, clBtnFace, R);
  const QColor Shadow = ToQColor(clBtnShadow);
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left + ((Y - R.Top) & 1); X < R.Right; X += 2) Canvas.fillRect(X, Y, 1, 1, Shadow);
}

void TColorPicker::mousePressEvent(QMouseEvent* Event) {
  QWidget::mousePressEvent(Event);
  if (Event->button() != Qt::LeftButton) return;
  FPressed = true;
}

void TColorPicker::mouseReleaseEvent(QMouseEvent* Event) {
  QWidget::mouseReleaseEvent(Event);
  if (Event->button() != Qt::LeftButton || !std::exchange(FPressed, false)) return;
  if (rect().contains(Event->position().toPoint()) && OnClick) OnClick(this);
}

void TColorPicker::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange || Event->type() == QEvent::FontChange) update();
  if (Event->type() == QEvent::FontChange) FColorPopup->AdjustWindow();
}
