#include "ui/MyBevel.h"

#include "ui/ControlColor.h"
#include "ui/DrawUtils.h"

#include <QPainter>

void DrawBevel(QPainter& Canvas, const TRect& R, TMyBevelStyle Style, TColor DrawColor, TColor Color,
               bool Horizontal) {
  const int W = R.Width(), H = R.Height();
  switch (Style) {
  case TMyBevelStyle::bsFill:
    FillRectColor(Canvas, Color, R);
    break;
  case TMyBevelStyle::bsLine:
    FillRectColor(Canvas, DrawColor, Horizontal ? Bounds(R.Left, R.Top, W, 1) : Bounds(R.Left, R.Top, 1, H));
    break;
  case TMyBevelStyle::bsSeparator:
    if (Horizontal) {
      FillRectColor(Canvas, clBtnShadow, IntersectRect(Bounds(R.Left, R.Top, W, 1), R));
      FillRectColor(Canvas, clBtnHighlight, IntersectRect(Bounds(R.Left, R.Top + 1, W, 1), R));
    } else {
      FillRectColor(Canvas, clBtnShadow, IntersectRect(Bounds(R.Left, R.Top, 1, H), R));
      FillRectColor(Canvas, clBtnHighlight, IntersectRect(Bounds(R.Left + 1, R.Top, 1, H), R));
    }
    break;
  case TMyBevelStyle::bsGradient:
    DrawGradient(Canvas, R, DrawColor, Color, Horizontal);
    break;
  }
}

TMyBevel::TMyBevel(QWidget* Parent) : QWidget(Parent) { resize(50, 3); }

void TMyBevel::SetStyle(TMyBevelStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  update();
}

void TMyBevel::SetDrawColor(TColor Value) {
  if (Value == FDrawColor) return;
  FDrawColor = Value;
  update();
}

TColor TMyBevel::Color() const { return ControlColor(this); }

void TMyBevel::SetColor(TColor Value) { SetControlColor(this, Value); }

bool TMyBevel::ParentColor() const { return ControlParentColor(this); }

void TMyBevel::SetParentColor(bool Value) { SetControlParentColor(this, Value); }

void TMyBevel::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  DrawBevel(Canvas, Rect(0, 0, width(), height()), FStyle, FDrawColor, Color(), height() < width());
}
