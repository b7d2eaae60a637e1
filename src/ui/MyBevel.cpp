/*
 * Paints separator and frame bars for the program's dialogs. DrawBevel turns a rectangle, a
 * TMyBevelStyle, two colours, a border width and a direction into fills, lines, 3D frames,
 * gradients or a soft shadow. TMyBevel is a widget that keeps the style, border width and draw
 * colour, and repaints when one of them changes. It draws itself by calling DrawBevel over its
 * whole area, with its background colour from the ControlColor helpers, as horizontal when wider
 * than tall.
 */
#include "ui/MyBevel.h"

#include "ui/ControlColor.h"
#include "ui/DrawUtils.h"

#include "raster/Shadow.h"

#include <QPainter>

namespace {

// A soft shadow of Border pixels at strength 80 under the box R less Border at
// the right and bottom, painted over Color. Only the band is drawn: the box
// and the two corner squares beside the band keep what lies under the bevel.
void DrawShadowBox(QPainter& Canvas, const TRect& R, int Border, TColor Color) {
  const int W = R.Width(), H = R.Height();
  // Nothing is drawn unless Border is at least 1 and the box exceeds it both ways. For R 100x50
  // with Border 4, the shadowed box is 96x46, the bottom band covers x 4..100 and y 46..50, and
  // the right band covers x 96..100 and y 4..46.
  if (Border < 1 || W <= Border || H <= Border) return;
  // The work bitmap is filled with Color so the shadow fades into that colour.
  TBitmap Work(W, H, pf24bit, ColorToRGB(Color));
  DrawShadow(Work.Canvas(), Rect(0, 0, W - Border, H - Border), Border, 80, Color, true, false);
  const QImage Band = Work.QImageView();
  Canvas.drawImage(QPoint(R.Left + Border, R.Top + H - Border), Band, QRect(Border, H - Border, W - Border, Border));
  Canvas.drawImage(QPoint(R.Left + W - Border, R.Top + Border), Band,
                   QRect(W - Border, Border, Border, H - 2 * Border));
}

} // namespace

void DrawBevel(QPainter& Canvas, const TRect& R, TMyBevelStyle Style, TColor DrawColor, TColor Color,
               uint32_t BorderWidth, bool Horizontal) {
  const int W = R.Width(), H = R.Height();
  // The cap keeps a large unsigned width positive once converted to int.
  const int Border = static_cast<int>(std::min<uint32_t>(BorderWidth, 1u << 20));
  switch (Style) {
  case TMyBevelStyle::bsFill:
    FillRectColor(Canvas, Color, R);
    break;
  case TMyBevelStyle::bsLine:
    // Draws a one-pixel line along the top edge when horizontal, or the left edge when vertical.
    FillRectColor(Canvas, DrawColor, Horizontal ? Bounds(R.Left, R.Top, W, 1) : Bounds(R.Left, R.Top, 1, H));
    break;
  case TMyBevelStyle::bsSeparator:
    if (Horizontal) {
      // Each line is clipped to R, so a bevel one pixel thick shows only the shadow line.
      FillRectColor(Canvas, clBtnShadow, IntersectRect(Bounds(R.Left, R.Top, W, 1), R));
      FillRectColor(Canvas, clBtnHighlight, IntersectRect(Bounds(R.Left, R.Top + 1, W, 1), R));
    } else {
      FillRectColor(Canvas, clBtnShadow, IntersectRect(Bounds(R.Left, R.Top, 1, H), R));
      FillRectColor(Canvas, clBtnHighlight, IntersectRect(Bounds(R.Left + 1, R.Top, 1, H), R));
    }
    break;
  case TMyBevelStyle::bsBox:
    Canvas.setBrush(ToQColor(DrawColor));
    FillFrameRect(Canvas, R, 1);
    break;
  case TMyBevelStyle::bsFrame:
    // The platform's etched edge: a sunken ring around a raised one.
    Frame3D(Canvas, R, clBtnShadow, clBtnHighlight, 1);
    Frame3D(Canvas, Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), clBtnHighlight, clBtnShadow, 1);
    break;
  case TMyBevelStyle::bsGradient:
    // Follows the bevel's direction; bsGradientV and bsGradientH fix it.
    DrawGradient(Canvas, R, DrawColor, Color, Horizontal);
    break;
  case TMyBevelStyle::bsGradientV:
    DrawGradient(Canvas, R, DrawColor, Color, false);
    break;
  case TMyBevelStyle::bsGradientH:
    DrawGradient(Canvas, R, DrawColor, Color, true);
    break;
  case TMyBevelStyle::bsDoubleGradient: {
    // A bar that fades out at both ends; the solid middle overlaps the first band by one line.
    const int N = Horizontal ? W : H;
    // With N 30, T is 10: the colour fades in over 0..11, stays solid over 10..20 and fades out
    // over 20..30.
    const int T = N / 3;
    auto Band = [&](int From, int To) {
      return Horizontal ? Rect(R.Left + From, R.Top, R.Left + To, R.Bottom)
                        : Rect(R.Left, R.Top + From, R.Right, R.Top + To);
    };
    DrawGradient(Canvas, Band(0, T + 1), Color, DrawColor, Horizontal);
    FillRectColor(Canvas, DrawColor, Band(T, N - T));
    DrawGradient(Canvas, Band(N - T, N), DrawColor, Color, Horizontal);
    break;
  }
  case TMyBevelStyle::bsLowered:
    Frame3D(Canvas, R, clBtnShadow, clBtnHighlight, Border);
    break;
  case TMyBevelStyle::bsRaised:
    Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, Border);
    break;
  case TMyBevelStyle::bsShadowBox:
    DrawShadowBox(Canvas, R, Border, Color);
    break;
  }
}

// Default size 50x3, which callers resize.
TMyBevel::TMyBevel(QWidget* Parent) : QWidget(Parent) { resize(50, 3); }

// Each setter ignores an unchanged value and otherwise repaints.
void TMyBevel::SetStyle(TMyBevelStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  update();
}

void TMyBevel::SetBorderWidth(uint32_t Value) {
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  update();
}

void TMyBevel::SetDrawColor(TColor Value) {
  if (Value == FDrawColor) return;
  FDrawColor = Value;
  update();
}

// The colour and parent-colour flag live with the ControlColor helpers, not in fields of this
// class.
TColor TMyBevel::Color() const { return ControlColor(this); }

void TMyBevel::SetColor(TColor Value) { SetControlColor(this, Value); }

bool TMyBevel::ParentColor() const { return ControlParentColor(this); }

void TMyBevel::SetParentColor(bool Value) { SetControlParentColor(this, Value); }

void TMyBevel::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  // height < width makes a square bevel vertical.
  DrawBevel(Canvas, Rect(0, 0, width(), height()), FStyle, FDrawColor, Color(), FBorderWidth, height() < width());
}
