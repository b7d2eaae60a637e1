/*
 * Shows one bitmap (the one DisplayBitmap gives) zoomed inside a margin. Everything is drawn into
 * a backing bitmap of the viewport's size, and the paint event only copies that bitmap to the
 * screen. Setters set FNeedPaint and ask for an update. The paint event, UpdatePending or PaintAll
 * then runs PaintWindow: layout when the bitmap changed size, then the frame, checkerboard, zoomed
 * image (through FImgZ) and grid, then OnPaint. RepaintRect redraws only part of the image when no
 * whole paint is pending. FSettingRange marks scroll changes the view makes itself, so
 * scrollContentsBy neither fires OnScroll nor calls Scrolled for them.
 */
#include "document/ui/MyCustomImage.h"

#include "platform/QtColor.h"
#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "raster/Shadow.h"
#include "raster/ui/FoncUtils.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>

#include <new>
#include <utility>

TMyCustomImage::TMyCustomImage(QWidget* Parent) : QAbstractScrollArea(Parent) {
  setFrameShape(QFrame::NoFrame);
  // The paint event covers every pixel it is asked for, from the backing bitmap or the margin
  // colour, so Qt need not erase the viewport first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  // Tracking gives moves without a button, so the cursor follows the image edge as the mouse
  // crosses it.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Manual position: UpdateImagePos sets FImgZ's X and Y from the margin and scroll values before
  // each use.
  FImgZ.SetPosition(poManual);
  FImgZ.AdjustDraw = true;
  FImgZ.SetBitmap(&FBitmap);
  FBidon = new QWidget(this);
  FBidon->setObjectName(QStringLiteral("FBidon"));
  FBidon->setGeometry(0, 0, 0, 0);
}

TMyCustomImage::~TMyCustomImage() = default;

// ---- Properties ------------------------------------------------------------------------

void TMyCustomImage::InvalidateView() {
  FNeedPaint = true;
  viewport()->update();
}

void TMyCustomImage::UpdatePending() {
  // Partial repaints are drawn at once by RepaintRect, so only a whole paint can be pending here.
  if (FLockCount > 0) return;
  if (FullPaintPending()) KeepPictureWhenShort([this] { PaintAll(); });
}

void TMyCustomImage::ShowClientRect(const TRect& R) {
  const TRect C = IntersectRect(R, ClientRect());
  if (!C.IsEmpty()) viewport()->update(QRect(C.Left, C.Top, C.Width(), C.Height()));
}

TPoint TMyCustomImage::MousePos() const {
  // Read from the global cursor because setters call this outside any mouse event.
  const QPoint P = viewport()->mapFromGlobal(QCursor::pos());
  return {P.x(), P.y()};
}

void TMyCustomImage::SetZoom(double Value) {
  // The display bitmap is set again first so the zoomed size comes from the current picture;
  // Update must run before the scroll range reads that size.
  FImgZ.SetBitmap(DisplayBitmap());
  FImgZ.SetZoom(ValidZoom(Value));
  FImgZ.Update();
  UpdateScrollRange();
  RefreshCursor();
  InvalidateView();
}

void TMyCustomImage::SetMarge(int Value) {
  if (Value == FMarge) return;
  FMarge = Value;
  UpdateScrollRange();
  RefreshCursor();
  InvalidateView();
}

void TMyCustomImage::SetOptimizeMode(TOptimizeMode Value) {
  if (Value == FOptimizeMode) return;
  FOptimizeMode = Value;
  InvalidateView();
}

void TMyCustomImage::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  InvalidateView();
}

void TMyCustomImage::SetShadowSize(int Value) {
  // Validated before the comparison, so a value that clamps to the current size changes nothing.
  Value = ValidShadowSize(Value);
  if (Value == FShadowSize) return;
  FShadowSize = Value;
  InvalidateView();
}

void TMyCustomImage::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  InvalidateView();
}

// ---- Cursor ------------------------------------------------------------------------------

void TMyCustomImage::SetImgCursor(int Value) {
  if (Value == FImgCursor) return;
  FImgCursor = Value;
  RefreshCursor();
}

void TMyCustomImage::SetDefaultCursor(int Value) {
  if (Value == FDefaultCursor) return;
  FDefaultCursor = Value;
  RefreshCursor();
}

void TMyCustomImage::RefreshCursor() {
  const TPoint P = MousePos();
  if (isVisible() && PtInRect(ClientRect(), P)) UpdateCursor(P.X, P.Y);
}

void TMyCustomImage::UpdateCursor(int X, int Y) {
  viewport()->setCursor(ScreenCursor(PtInRect(ImgRect(), {X, Y}) ? FImgCursor : FDefaultCursor));
}

// ---- Geometry ------------------------------------------------------------------------------

TRect TMyCustomImage::ClientRect() const { return {0, 0, viewport()->width(), viewport()->height()}; }

void TMyCustomImage::UpdateImagePos() {
  // Each axis is placed separately; a maximum above 0 tells ImagePos that the axis scrolls.
  const int X = ImagePos(FMarge, horizontalScrollBar()->value(), Centered, horizontalScrollBar()->maximum() > 0,
                         viewport()->width(), FImgZ.Width());
  const int Y = ImagePos(FMarge, verticalScrollBar()->value(), Centered, verticalScrollBar()->maximum() > 0,
                         viewport()->height(), FImgZ.Height());
  FImgZ.SetX(X);
  FImgZ.SetY(Y);
}

TRect TMyCustomImage::ImgRect() const {
  // Recomputed on every call because the scroll values may have moved since the last paint.
  const_cast<TMyCustomImage*>(this)->UpdateImagePos();
  return FImgZ.ImageRect();
}

TRect TMyCustomImage::ImgVisibleRect() const { return IntersectRect(ImgRect(), ClientRect()); }

TViewGeometry TMyCustomImage::Geometry() const {
  const TBitmap* B = DisplayBitmap();
  TViewGeometry G;
  // With no bitmap the geometry is 0 by 0.
  G.W = B ? B->Width() : 0;
  G.H = B ? B->Height() : 0;
  G.Zoom = FImgZ.Zoom();
  G.ImgRect = ImgRect();
  return G;
}

void TMyCustomImage::AlignRectToGrid(TRect& R) const {
  const TViewGeometry G = Geometry();
  // Snapping happens in bitmap pixels, so the rectangle lands on grid lines of the picture
  // whatever the zoom.
  TRect B = G.ClientToBmp(R);
  if (GridAlign) {
    const double S = CalcGridWidth();
    B = {SnapToGrid(B.Left, S), SnapToGrid(B.Top, S), SnapToGrid(B.Right, S), SnapToGrid(B.Bottom, S)};
  }
  R = G.BmpToClient(B);
}

// ---- Layout and scrolling --------------------------------------------------------------------

void TMyCustomImage::BitmapChanged() {
  const TBitmap* B = DisplayBitmap();
  const int W = B ? B->Width() : 0, H = B ? B->Height() : 0;
  // Only a change of size matters; FOldW starts at -1, so the first call always goes through, even
  // for no bitmap (0 by 0).
  if (W == FOldW && H == FOldH) return;
  FOldW = W;
  FOldH = H;
  FImgZ.SetBitmap(B);
  FImgZ.Update();
  FResetSize = true;
}

void TMyCustomImage::UpdateScrollRange() {
  // The pages come from the whole area less the bars that the extents make
  // appear, not from the viewport of the moment, which still has the bars of
  // the previous layout.
  const int EW = ScrollExtent(FImgZ.Width(), FMarge), EH = ScrollExtent(FImgZ.Height(), FMarge);
  const QRect C = contentsRect();
  const int Bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  int AW = C.width(), AH = C.height();
  // Example with a 500 by 400 area, 16-pixel bars and extents 490 by 410: no horizontal bar at
  // first; 410 > 400 brings the vertical bar, AW = 484; now 490 > 484 brings the horizontal bar
  // too, AH = 384.
  bool HasH = EW > AW;
  if (HasH) AH -= Bar;
  if (EH > AH) {
    AW -= Bar;
    if (!HasH && EW > AW) AH -= Bar;
  }
  // Setting a range can clamp the value and call scrollContentsBy; the flag makes that call only
  // invalidate. ScrollChanged(false) then takes up the new positions without calling Scrolled.
  FSettingRange = true;
  horizontalScrollBar()->setRange(0, ScrollMaximum(EW, AW));
  horizontalScrollBar()->setPageStep(std::max(1, AW));
  verticalScrollBar()->setRange(0, ScrollMaximum(EH, AH));
  verticalScrollBar()->setPageStep(std::max(1, AH));
  FSettingRange = false;
  ScrollChanged(false);
}

void TMyCustomImage::ScrollChanged(bool Notify) {
  // Deltas are taken against the last positions seen, so a clamped value gives the distance
  // actually moved.
  const int DX = horizontalScrollBar()->value() - FOldPosH;
  const int DY = verticalScrollBar()->value() - FOldPosV;
  FOldPosH += DX;
  FOldPosV += DY;
  if (Notify && (DX != 0 || DY != 0)) Scrolled(DX, DY);
}

void TMyCustomImage::Scrolled(int, int) {}

void TMyCustomImage::scrollContentsBy(int, int) {
  if (FSettingRange) {
    InvalidateView();
    return;
  }
  // OnScroll brackets the move, start and end, so that outlines drawn over the picture can be
  // taken away and redrawn.
  if (OnScroll) OnScroll(this, isStart);
  ScrollChanged(true);
  InvalidateView();
  // The image moved under a still mouse (a scroll bar or the wheel).
  RefreshCursor();
  if (OnScroll) OnScroll(this, isEnd);
}

void TMyCustomImage::ScrollBy(int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  if (OnScroll) OnScroll(this, isStart);
  // The flag stops scrollContentsBy from firing a nested OnScroll. ScrollChanged runs after each
  // axis, so Scrolled gets the horizontal and the vertical move separately, each as far as the
  // range allowed.
  FSettingRange = true;
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + DX);
  ScrollChanged(true);
  verticalScrollBar()->setValue(verticalScrollBar()->value() + DY);
  ScrollChanged(true);
  FSettingRange = false;
  InvalidateView();
  if (OnScroll) OnScroll(this, isEnd);
}

void TMyCustomImage::CenterRect(const TRect& R) {
  const TRect C = ClientRect();
  // Example: client width 800, R 200 wide at Left 100: DX = (800 - 200) / 2 - 100 = 200, so the
  // value drops by 200 and R starts at 300, centred (as far as the range allows).
  const int DX = (C.Width() - R.Width()) / 2 - R.Left;
  const int DY = (C.Height() - R.Height()) / 2 - R.Top;
  FSettingRange = true;
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() - DX);
  verticalScrollBar()->setValue(verticalScrollBar()->value() - DY);
  FSettingRange = false;
  ScrollChanged(false);
  InvalidateView();
}

void TMyCustomImage::AutoZoom(int MaxWidth, int MaxHeight) {
  FImgZ.SetBitmap(DisplayBitmap());
  // The width is fitted first; only when the resulting height is still too tall is the height
  // limited as well.
  FImgZ.SetWidth(MaxWidth - 2 * FMarge);
  if (FImgZ.Height() > MaxHeight - 2 * FMarge) FImgZ.SetHeight(MaxHeight - 2 * FMarge);
  UpdateScrollRange();
  RefreshCursor();
  InvalidateView();
}

void TMyCustomImage::AutoZoom() {
  // Both ranges are emptied first, which sets the scroll values to 0, before the viewport's size
  // is read for the fit.
  FSettingRange = true;
  horizontalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setRange(0, 0);
  FSettingRange = false;
  AutoZoom(viewport()->width(), viewport()->height());
}

void TMyCustomImage::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  UpdateScrollRange();
  InvalidateView();
}

// ---- Painting ------------------------------------------------------------------------------------

void TMyCustomImage::LockPaint(bool Lock) { FLockCount += Lock ? 1 : -1; }

void TMyCustomImage::EnsureBackBuffer() {
  // At least 1 by 1. A new buffer starts as the background colour and forces a whole paint.
  const int W = std::max(1, viewport()->width()), H = std::max(1, viewport()->height());
  if (FBack.Width() != W || FBack.Height() != H) {
    NewBitmap24(FBack, W, H, ColorToRGB(FColor));
    FNeedPaint = true;
  }
}

void TMyCustomImage::PaintAll() {
  // The backing bitmap is drawn now; the update that follows only copies it, since FNeedPaint was
  // cleared.
  if (FLockCount > 0) return;
  PaintWindow();
  viewport()->update();
}

void TMyCustomImage::KeepPictureWhenShort(const std::function<void()>& Draw) {
  // On bad_alloc the clip is reset and FNeedPaint set again, so the next paint retries everything;
  // the backing bitmap keeps what it had.
  try {
    Draw();
  } catch (const std::bad_alloc&) {
    BackCanvas().ResetClip();
    FNeedPaint = true;
    FDrawnShort = true;
    return;
  }
  // Drawn in full again after a shortage: all of it shows, not only the
  // part that asked.
  if (std::exchange(FDrawnShort, false)) viewport()->update();
}

void TMyCustomImage::PaintWindow() {
  // Called here so a size change is caught even when no caller reported it; FResetSize then lays
  // out the scroll ranges and cursor.
  BitmapChanged();
  if (FResetSize) {
    UpdateScrollRange();
    RefreshCursor();
    FResetSize = false;
  }
  EnsureBackBuffer();
  // Cleared before drawing; if drawing runs out of memory, KeepPictureWhenShort sets it again.
  FNeedPaint = false;
  ResizePaintBuffer();
  TCanvas& C = BackCanvas();
  C.ResetClip();
  const TBitmap* B = DisplayBitmap();
  // With nothing to show, the whole client area is margin, and OnPaint may draw anywhere in it.
  if (!B || B->Empty()) {
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = ColorToRGB(FColor);
    C.FillRect(ClientRect());
    FLastPaintedRect = ClientRect();
  } else {
    // omAllways always optimizes; omReduction does so only below 100%.
    FImgZ.Optimized = FOptimizeMode == omAllways || (FOptimizeMode == omReduction && Zoom() < 1.0);
    UpdateImagePos();
    PaintImage(true);
  }
  C.ResetClip();
  DoPaint();
}

void TMyCustomImage::DoPaint() {
  if (!OnPaint) return;
  TCanvas& C = BackCanvas();
  // OnPaint is confined to what the last paint covered.
  C.SetClipRect(FLastPaintedRect);
  OnPaint(this, C);
  C.ResetClip();
}

void TMyCustomImage::PaintImage(bool Full) {
  // The draw events bracket the image and whatever PaintOverImage adds; FLastPaintedRect is the
  // clip the caller set, since DrawImageOn restores it.
  DoDraw(dsStart);
  DrawImage(Full);
  FLastPaintedRect = BackCanvas().ClipRect();
  PaintOverImage(Full);
  DoDraw(dsEnd);
}

bool TMyCustomImage::FullPaintPending() const {
  // A backing bitmap that no longer matches the viewport also needs a whole paint.
  return FNeedPaint || FResetSize || FBack.Width() != viewport()->width() || FBack.Height() != viewport()->height();
}

void TMyCustomImage::RepaintRect(TRect R) {
  // Locked views draw nothing; a pending whole paint takes over the partial one. Otherwise only
  // the visible image is redrawn, without frame or margins.
  if (FLockCount > 0) return;
  if (FullPaintPending()) {
    PaintAll();
    return;
  }
  R = IntersectRect(R, ImgVisibleRect());
  if (R.IsEmpty()) return;
  TCanvas& C = BackCanvas();
  C.SetClipRect(R);
  PaintImage(false);
  C.ResetClip();
  viewport()->update(QRect(R.Left, R.Top, R.Width(), R.Height()));
}

void TMyCustomImage::RepaintBmpRect(TRect R) { RepaintRect(BmpToClient(CheckErrorConversion(R))); }

void TMyCustomImage::DrawImage(bool Full) {
  TCanvas& C = BackCanvas();
  if (!FDoubleBuffer) {
    DrawImageOn(C, Full);
    return;
  }
  const TRect Clip = C.ClipRect();
  // A full-size off-screen bitmap is made on each call; only the clipped part is copied back.
  TBitmap Off;
  NewBitmap24(Off, FBack.Width(), FBack.Height(), ColorToRGB(FColor));
  Off.Canvas().SetClipRect(Clip);
  DrawImageOn(Off.Canvas(), Full);
  CopyRect24(Off, Clip, FBack, Clip.Left, Clip.Top, Clip);
}

void TMyCustomImage::DrawImageOn(TCanvas& C, bool Full) {
  // The clip is saved and set again after the zoomed draw, so the grid is clipped like the
  // caller's canvas.
  const TRect Clip = C.ClipRect();
  if (Full) DrawFrame(C);
  const TBitmap* B = DisplayBitmap();
  if (B->Transparent) DrawTransparency(C);
  FImgZ.SetBitmap(B);
  FImgZ.SetCanvas(&C);
  FImgZ.SetRegion(ClientRect());
  FImgZ.Draw(false);
  C.SetClipRect(Clip);
  if (ShowGrid) DrawGrid(C, 0, 0);
}

void TMyCustomImage::DrawFrame(TCanvas& Canvas) {
  // Example: image at 10..110 with a border becomes 9..111, and a 4-pixel shadow takes the right
  // edge to 115. The four margin strips are then filled around that, never over the image, border
  // or shadow.
  TRect R = ImgRect();
  if (FBorderColor != clNone) {
    R = {R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1};
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.Pen = TPen{ColorToRGB(FBorderColor), 1, TPenStyle::psSolid, TPenMode::pmCopy};
    Canvas.Rectangle(R);
  }
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.Brush.Color = ColorToRGB(FColor);
  if (FShadowSize > 0 && R.Width() > 7 && R.Height() > 7) {
    DrawShadow(Canvas, R, FShadowSize, 60, ColorToRGB(FColor), true, true);
    R.Right += FShadowSize;
    R.Bottom += FShadowSize;
  }
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.Brush.Color = ColorToRGB(FColor);
  const TRect C = ClientRect();
  if (R.Top > C.Top) Canvas.FillRect({C.Left, C.Top, C.Right, R.Top});
  if (R.Bottom < C.Bottom) Canvas.FillRect({C.Left, R.Bottom, C.Right, C.Bottom});
  if (R.Left > C.Left) Canvas.FillRect({C.Left, R.Top, R.Left, R.Bottom});
  if (R.Right < C.Right) Canvas.FillRect({R.Right, R.Top, C.Right, R.Bottom});
}

const TBitmap& TMyCustomImage::CheckTransparentBrush() {
  // Built again when the requested size changed or the tile was never made.
  if (FTransparentBrushMade != FTransparentBrushSize || FTransparentBrush.Empty()) {
    CreateCheckerBitmap(FTransparentBrushSize, FTransparentBrush);
    FTransparentBrushMade = FTransparentBrushSize;
  }
  return FTransparentBrush;
}

void TMyCustomImage::DrawTransparency(TCanvas& Canvas) {
  const TBitmap& Tile = CheckTransparentBrush();
  const TRect R = IntersectRect(ImgVisibleRect(), Canvas.ClipRect());
  // The tile is anchored at the image origin, so the checkerboard moves with the image when it
  // scrolls.
  if (!R.IsEmpty()) TileBitmap24(Tile, *Canvas.Bitmap(), FImgZ.X(), FImgZ.Y(), R);
}

void TMyCustomImage::DrawGrid(TCanvas& Canvas, int DX, int DY) {
  // Lines are computed in client pixels from the clip shifted back by (DX, DY), then drawn shifted
  // forward.
  const double G = CalcGridWidth();
  const TGridLines L = CalcGridLines(Geometry(), G, OffsetRect(Canvas.ClipRect(), -DX, -DY));
  if (L.X.empty() && L.Y.empty()) return;
  Canvas.Brush.Style = TBrushStyle::bsClear;
  Canvas.Pen = TPen{ColorToRGB(GridColor), 1, GridStyle, TPenMode::pmCopy};
  for (int X : L.X) {
    Canvas.MoveTo(X + DX, L.Top + DY);
    Canvas.LineTo(X + DX, L.Bottom + DY);
  }
  for (int Y : L.Y) {
    Canvas.MoveTo(L.Left + DX, Y + DY);
    Canvas.LineTo(L.Right + DX, Y + DY);
  }
}

bool TMyCustomImage::viewportEvent(QEvent* Event) {
  // Scroll bars coming or going resize the viewport without resizing the widget, so the view is
  // invalidated here too.
  if (Event->type() == QEvent::Resize) InvalidateView();
  return QAbstractScrollArea::viewportEvent(Event);
}

void TMyCustomImage::paintEvent(QPaintEvent* Event) {
  // While locked nothing is copied, and the screen keeps what it showed.
  if (FLockCount > 0) return;
  if (FullPaintPending()) KeepPictureWhenShort([this] { PaintWindow(); });
  QPainter P(viewport());
  const QImage Img = FBack.QImageView();
  P.drawImage(Event->rect().topLeft(), Img, Event->rect());
  // Where a backing bitmap of the new size could not be had, the margin.
  for (const QRect& Rest : QRegion(Event->rect()) - QRect(0, 0, FBack.Width(), FBack.Height()))
    P.fillRect(Rest, ToQColor(FColor));
}

// The base view ignores Double and only fires the event.
void TMyCustomImage::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TMyCustomImage::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) {
  // The cursor is set before OnMouseMove, so the handler may change it again.
  UpdateCursor(X, Y);
  if (OnMouseMove) OnMouseMove(this, Buttons, Shift, X, Y);
}

void TMyCustomImage::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TMyCustomImage::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// The base view uses no keys: false lets each key go on to the parent.
bool TMyCustomImage::KeyDown(int, Qt::KeyboardModifiers) { return false; }
bool TMyCustomImage::KeyUp(int, Qt::KeyboardModifiers) { return false; }

namespace {

// Qt gives a fractional position; toPoint rounds it to client pixels.
QPoint EventPos(const QMouseEvent* Event) { return Event->position().toPoint(); }

} // namespace

void TMyCustomImage::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = EventPos(Event);
  MouseMove(Event->buttons(), Event->modifiers(), P.x(), P.y());
  Event->accept();
}

void TMyCustomImage::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = EventPos(Event);
  MouseDown(Event->button(), Event->modifiers(), P.x(), P.y(), false);
  Event->accept();
}

void TMyCustomImage::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint P = EventPos(Event);
  MouseUp(Event->button(), Event->modifiers(), P.x(), P.y());
  Event->accept();
}

void TMyCustomImage::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint P = EventPos(Event);
  // The second press goes through MouseDown with Double set, then DblClick fires OnDblClick.
  MouseDown(Event->button(), Event->modifiers(), P.x(), P.y(), true);
  DblClick();
  Event->accept();
}

// The scroll area's own arrow and page keys are not used: the view scrolls
// only as its KeyDown says; unused keys go on to the parent.
void TMyCustomImage::keyPressEvent(QKeyEvent* Event) { Event->setAccepted(KeyDown(Event->key(), Event->modifiers())); }

// As for key presses: a release the view does not use goes on to the parent.
void TMyCustomImage::keyReleaseEvent(QKeyEvent* Event) { Event->setAccepted(KeyUp(Event->key(), Event->modifiers())); }
