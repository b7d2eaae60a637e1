#include "ui/MyImage.h"

#include "raster/Pixels.h"
#include "ui/ControlColor.h"
#include "ui/DrawUtils.h"

#include <QMouseEvent>
#include <QPainter>

namespace MyImage {

namespace {

// A 24-bit bitmap as an image to draw; with LeaveOutKey the pixels of Key
// (compared on 24 bits) stay see-through.
QImage ToImage(const TBitmap& B, bool LeaveOutKey, TColor Key) {
  QImage Out(B.Width(), B.Height(), QImage::Format_ARGB32);
  for (int Y = 0; Y < B.Height(); ++Y) {
    const uint8_t* Src = B.ScanLine(Y);
    auto* Dst = reinterpret_cast<QRgb*>(Out.scanLine(Y));
    for (int X = 0; X < B.Width(); ++X, Src += 3) {
      const bool Hidden = LeaveOutKey && SameColor24(RGB(Src[2], Src[1], Src[0]), Key);
      Dst[X] = Hidden ? 0u : qRgb(Src[2], Src[1], Src[0]);
    }
  }
  return Out;
}

} // namespace

TMyImage::TMyImage(QWidget* Parent) : QWidget(Parent) { resize(105, 105); }

void TMyImage::SetBitmap(const TBitmap& Value) {
  FBitmap.Assign(Value);
  FBitmap.SetPixelFormat(pf24bit);
  PictureChanged();
}

void TMyImage::UpdateBitmap() {
  FBitmap.SetPixelFormat(pf24bit);
  PictureChanged();
}

void TMyImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  PictureChanged();
}

TColor TMyImage::Color() const { return ControlColor(this); }

void TMyImage::SetColor(TColor Value) { SetControlColor(this, Value); }

bool TMyImage::ParentColor() const { return ControlParentColor(this); }

void TMyImage::SetParentColor(bool Value) { SetControlParentColor(this, Value); }

TRect TMyImage::DestRect() const {
  const int W = FBitmap.Width(), H = FBitmap.Height();
  const TRect R = Rect(0, 0, W, H);
  return FCenter ? OffsetRect(R, (width() - W) / 2, (height() - H) / 2) : R;
}

void TMyImage::PictureChanged() {
  const TRect R = DestRect();
  const bool Opaque = !FBitmap.Transparent && !FBitmap.Empty() && R.Left == 0 && R.Top == 0 &&
                      (R.Right >= width() || R.Bottom >= height());
  setAttribute(Qt::WA_OpaquePaintEvent, Opaque);
  if (!FDrawing) update();
}

QImage TMyImage::Rendered() const {
  return ToImage(FBitmap, FBitmap.Transparent, FBitmap.Transparent ? FBitmap.TransparentColor() : clNone);
}

void TMyImage::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  // An opaque control paints every pixel: what the picture leaves free takes the colour.
  if (testAttribute(Qt::WA_OpaquePaintEvent)) FillRectColor(Canvas, Color(), Rect(0, 0, width(), height()));
  if (FBitmap.Empty()) return;
  const TRect R = DestRect();
  if (R.IsEmpty()) return;
  FDrawing = true;
  Canvas.drawImage(QPoint(R.Left, R.Top), Rendered());
  FDrawing = false;
}

void TMyImage::mouseReleaseEvent(QMouseEvent* Event) {
  QWidget::mouseReleaseEvent(Event);
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) emit Click();
}

void TMyImage::mouseDoubleClickEvent(QMouseEvent* Event) {
  QWidget::mouseDoubleClickEvent(Event);
  if (Event->button() == Qt::LeftButton) emit DblClick();
}

} // namespace MyImage
