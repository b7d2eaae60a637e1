/*
 * Implements the overlay base: host adapters over the image view, an XOR pen that draws handles,
 * circles, lines, dotted lines and Béziers on a canvas shifted by an origin, and the control
 * itself. The control keeps its geometry equal to the host's picture rectangle by watching the
 * host widget's paint and resize events. It maps between client and picture pixels through the
 * host by adding or subtracting its own position. It paints by rendering the subclass's DrawXor
 * into a zeroed 32-bit bitmap the size of the visible dirty area, then XORing that bitmap over the
 * host. Platform mouse events record the last position and call the virtual MouseDown, MouseMove,
 * MouseUp and DblClick, whose base versions only fire the On... callbacks.
 */
#include "tools/ui/OverlayControl.h"

#include "raster/ui/FoncUtils.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <new>
#include <utility>

// ---- Hosts ----------------------------------------------------------------------------------

QWidget* TImageOverlayHost::Widget() const { return FImage->viewport(); }

// A missing display bitmap reads as a zero-sized picture; ImageHeight does the same.
int TImageOverlayHost::ImageWidth() const {
  const TBitmap* B = FImage->DisplayBitmap();
  return B ? B->Width() : 0;
}

int TImageOverlayHost::ImageHeight() const {
  const TBitmap* B = FImage->DisplayBitmap();
  return B ? B->Height() : 0;
}

// ---- The pen ---------------------------------------------------------------------------------

TOverlayPen::TOverlayPen(TCanvas& Canvas, TPoint Origin) : FCanvas(Canvas), FOrigin(Origin) {
  // In XOR mode, drawing the same shape twice restores the pixels under it; the clear brush makes
  // Rectangle and Ellipse outlines only.
  FCanvas.Pen = {OverlayXorColor, 1, TPenStyle::psSolid, TPenMode::pmXor};
  FCanvas.Brush.Style = TBrushStyle::bsClear;
}

void TOverlayPen::Handle(TPoint P) {
  const TPoint Q = At(P);
  // The right and bottom bounds are left out, so Q-3 to Q+4 covers 7 pixels each way: for
  // Q=(10,10) the square spans 7..13.
  FCanvas.Rectangle(Q.X - 3, Q.Y - 3, Q.X + 4, Q.Y + 4);
}

void TOverlayPen::Circle(TPoint P) {
  const TPoint Q = At(P);
  FCanvas.Ellipse(Q.X - 3, Q.Y - 3, Q.X + 4, Q.Y + 4);
}

void TOverlayPen::Line(TPoint A, TPoint B) {
  const TPoint QA = At(A), QB = At(B);
  FCanvas.MoveTo(QA.X, QA.Y);
  FCanvas.LineTo(QB.X, QB.Y);
}

void TOverlayPen::DottedLine(TPoint A, TPoint B) {
  // The canvas draws its dashed pens solid; the dots are set here, XORed as
  // the pen would.
  const TPoint QA = At(A), QB = At(B);
  // Only pixels inside the canvas clip rectangle are read and written.
  const TRect Clip = FCanvas.ClipRect();
  bool On = true;
  // On flips at every visited pixel, so the first, third, fifth pixels are XORed: a 6-pixel run
  // changes pixels 0, 2 and 4.
  LineDDA(QA.X, QA.Y, QB.X, QB.Y, [&](int X, int Y) {
    if (On && PtInRect(Clip, {X, Y})) FCanvas.SetPixels(X, Y, FCanvas.Pixels(X, Y) ^ OverlayXorColor);
    On = !On;
  });
}

void TOverlayPen::Bezier(TPoint P0, TPoint P1, TPoint P2, TPoint P3) {
  const TPoint Points[] = {At(P0), At(P1), At(P2), At(P3)};
  FCanvas.PolyBezier(Points);
}

// ---- The control ------------------------------------------------------------------------------

TOverlayControl::TOverlayControl(std::unique_ptr<TOverlayHost> Host)
    : QWidget(Host->Widget()), FHost(std::move(Host)) {
  // Mouse tracking delivers moves with no button held, so the cursor can follow the mode under the
  // pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  // The overlay starts hidden, so ReAlign's RefreshCursor returns at once here.
  hide();
  ReAlign();
  // From here on, the host's paints and resizes reach eventFilter, which keeps the bounds in step.
  FHost->Widget()->installEventFilter(this);
}

TOverlayControl::~TOverlayControl() {
  // Not found under the pointer any more, so that what lies beneath it gives
  // the cursor.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  SetScreenCursor(CurrentScreenCursor());
}

bool TOverlayControl::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FHost->Widget() && (Event->type() == QEvent::Paint || Event->type() == QEvent::Resize)) {
    const TRect R = FHost->ImgRect();
    // The width and height are clamped to 0 exactly as in ReAlign, so the comparison matches what
    // setGeometry was given and ReAlign runs only on a real difference.
    if (geometry() != QRect(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height()))) ReAlign();
  }
  // The event is never consumed: the host still paints and resizes as usual.
  return QWidget::eventFilter(Watched, Event);
}

void TOverlayControl::ReAlign() {
  const TRect R = FHost->ImgRect();
  setGeometry(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height()));
  RefreshCursor();
}

// The host works in its own client pixels, so the overlay's position is added first: at position
// (20,30), client (5,5) is host (25,35).
TPoint TOverlayControl::ClientToBmp(TPoint P) const { return FHost->HostToBmp({P.X + x(), P.Y + y()}); }

TPoint TOverlayControl::BmpToClient(TPoint P) const {
  const TPoint Q = FHost->BmpToHost(P);
  return {Q.X - x(), Q.Y - y()};
}

TRect TOverlayControl::ClientToBmp(const TRect& R) const {
  // Each corner is mapped on its own; the result is not normalised.
  const TPoint A = ClientToBmp(TPoint{R.Left, R.Top}), B = ClientToBmp(TPoint{R.Right, R.Bottom});
  return {A.X, A.Y, B.X, B.Y};
}

TRect TOverlayControl::BmpToClient(const TRect& R) const {
  const TPoint A = BmpToClient(TPoint{R.Left, R.Top}), B = BmpToClient(TPoint{R.Right, R.Bottom});
  return {A.X, A.Y, B.X, B.Y};
}

TPoint TOverlayControl::MousePos() const {
  // Read from the global cursor position, so it works from calls such as ReAlign that have no
  // mouse event at hand.
  const QPoint P = mapFromGlobal(QCursor::pos());
  return {P.x(), P.y()};
}

void TOverlayControl::RefreshCursor() {
  if (!isVisible()) return;
  const TPoint P = MousePos();
  // A pointer outside the overlay leaves the cursor as it is.
  if (!rect().contains(P.X, P.Y)) return;
  setCursor(ScreenCursor(CursorAt(P.X, P.Y)));
}

void TOverlayControl::Notify(TSelOption Option) {
  // The cursor is chosen again only for soEnd and soChanged, before the callback runs.
  if (Option == soEnd || Option == soChanged) RefreshCursor();
  if (OnUpdating) OnUpdating(this, Option);
}

void TOverlayControl::XorDrawing(const TRect& Area, TBitmap& B) const {
  // The bitmap is zeroed so the canvas's XOR over 0 leaves exactly the overlay colour where it
  // draws and 0 elsewhere; XORing it over the host then changes only the drawn pixels.
  B.SetPixelFormat(pf32bit);
  B.SetSize(std::max(0, Area.Width()), std::max(0, Area.Height()));
  for (int Y = 0; Y < B.Height(); ++Y) std::fill_n(B.ScanLine(Y), size_t(B.Width()) * 4, uint8_t(0));
  // An empty area skips DrawXor, as there is no pixel to draw on.
  if (B.Empty()) return;
  // The pen's origin is Area's top-left, so DrawXor works in client coordinates while the bitmap
  // starts at its own pixel (0, 0).
  TOverlayPen Pen(B.Canvas(), {Area.Left, Area.Top});
  DrawXor(Pen);
}

void TOverlayControl::paintEvent(QPaintEvent* Event) {
  // Only what is on the screen: the overlay of a zoomed image can be far
  // larger than its window.
  const QRect Q = Event->rect().intersected(visibleRegion().boundingRect());
  if (Q.isEmpty()) return;
  TBitmap B;
  // Short of memory the overlay is left out of this paint, as the picture
  // under it keeps what it showed: a paint is no command, and the one that
  // runs while it is drawn must not fail for it.
  try {
    // QRect's right and bottom are inclusive; adding 1 makes the TRect's width and height equal
    // Q's, e.g. a rect from 0 to 99 becomes 0 to 100.
    XorDrawing({Q.left(), Q.top(), Q.right() + 1, Q.bottom() + 1}, B);
  } catch (const std::bad_alloc&) {
    FDrawnShort = true;
    return;
  }
  // After a paint that ran short of memory, a full update is queued once this one succeeds, so the
  // parts left out then get drawn.
  if (std::exchange(FDrawnShort, false)) update();
  // Read as opaque: the canvas leaves the alpha bytes at 0, which the
  // painter would otherwise take for nothing to draw.
  const QImage View = B.QImageView();
  const QImage Opaque(View.constBits(), View.width(), View.height(), View.bytesPerLine(), QImage::Format_RGB32);
  QPainter P(this);
  // With XOR against the destination, a zero pixel leaves the host unchanged and a coloured pixel
  // flips the host's bits.
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  P.drawImage(Q.topLeft(), Opaque);
}

// ---- Mouse ----------------------------------------------------------------------------------------

void TOverlayControl::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool) {
  // The base version only reports; subclasses do their handling first and call this last.
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TOverlayControl::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Buttons, Shift, X, Y);
}

void TOverlayControl::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TOverlayControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

namespace {

QPoint EventPos(const QMouseEvent* Event) { return Event->position().toPoint(); }

} // namespace

void TOverlayControl::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = EventPos(Event);
  // Stored before dispatch so that handlers, and DblClick after a double click, can read where the
  // event happened.
  FLastMouse = {P.x(), P.y()};
  MouseDown(Event->button(), Event->modifiers(), P.x(), P.y(), false);
  Event->accept();
}

void TOverlayControl::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = EventPos(Event);
  FLastMouse = {P.x(), P.y()};
  MouseMove(Event->buttons(), Event->modifiers(), P.x(), P.y());
  Event->accept();
}

void TOverlayControl::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint P = EventPos(Event);
  FLastMouse = {P.x(), P.y()};
  MouseUp(Event->button(), Event->modifiers(), P.x(), P.y());
  Event->accept();
}

void TOverlayControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint P = EventPos(Event);
  FLastMouse = {P.x(), P.y()};
  // The second press of a double click goes through MouseDown with Double set, then DblClick
  // follows.
  MouseDown(Event->button(), Event->modifiers(), P.x(), P.y(), true);
  DblClick();
  Event->accept();
}

void TOverlayControl::contextMenuEvent(QContextMenuEvent* Event) {
  // The event is accepted even without a PopupMenu, so it does not travel on to the parent.
  if (PopupMenu) PopupMenu->popup(Event->globalPos());
  Event->accept();
}

void TOverlayControl::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // Qt has already updated visibility when showEvent and hideEvent run, so isVisible gives the new
  // state inside VisibleChanged.
  VisibleChanged();
  // The cursor is chosen only after showing, since RefreshCursor returns early while hidden.
  RefreshCursor();
}

void TOverlayControl::hideEvent(QHideEvent* Event) {
  QWidget::hideEvent(Event);
  VisibleChanged();
}
